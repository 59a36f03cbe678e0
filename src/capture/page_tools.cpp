#include "capture/page_tools.h"

#include "core/form_parts.h"
#include "platform/imaging/page_list.h"

bool ApplyPageTool(PageList& pages, PageTool tool) {
    const int page = pages.current();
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
    pages.insertFile(at, file);
    return true;
}
