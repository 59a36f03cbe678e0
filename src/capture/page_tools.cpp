/*
 * Applies the page menu's tools to the selected page of a PageList, and loads a chosen file's
 * pages into the list. Load errors are turned into messages that name the file.
 */
#include "capture/page_tools.h"

#include "core/form_parts.h"
#include "platform/imaging/page_list.h"

#include <stdexcept>

bool ApplyPageTool(PageList& pages, PageTool tool) {
    const int page = pages.current();
    // A negative current index means no page is selected.
    if (page < 0)
        return false;
    switch (tool) {
    case PageTool::Remove:
        pages.remove(page);
        break;
    case PageTool::MoveToTop:
        pages.moveToTop(page);
        break;
    case PageTool::MoveUp:
        pages.moveUp(page);
        break;
    case PageTool::Rotate180:
        pages.rotate(page, 180);
        break;
    case PageTool::Rotate90:
        pages.rotate(page, 90);
        break;
    }
    return true;
}

bool LoadPagesFromOutside(QWidget* parent, PageList& pages, int at) {
    const QString file = ChooseFileToLoad(parent);
    if (file.isEmpty())
        return false;
    try {
        // Every page is decoded before insertFile, so a bad page refuses the file before any of
        // its pages is inserted.
        CheckPagesDecode(file);
        pages.insertFile(at, file);
    } catch (const PageDecodeError& e) {
        // e.page counts from zero and the message counts from one, so the first page reads as 1.
        // Any other error names only the file.
        throw std::runtime_error(QStringLiteral("หน้า %1 ของไฟล์ %2 เสียหาย อ่านไม่ได้ จึงไม่โหลดไฟล์นี้ : %3")
                                     .arg(e.page + 1)
                                     .arg(file, QString::fromUtf8(e.what()))
                                     .toStdString());
    } catch (const std::exception& e) {
        throw std::runtime_error(
            QStringLiteral("โหลดไฟล์ %1 ไม่ได้ : %2").arg(file, QString::fromUtf8(e.what())).toStdString());
    }
    return true;
}
