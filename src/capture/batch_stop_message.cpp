/*
 * Builds the operator's notices for a capture batch that filed nothing, each ending with the
 * detail text. Both notices share the line stating that no page was filed and how many pages
 * remain in the view.
 */
#include "capture/batch_stop_message.h"

namespace {

QString nothingFiled(int pageCount) {
    return QStringLiteral("ยังไม่ได้จัดเก็บหน้าใดของชุดนี้ ทั้ง %1 หน้ายังอยู่ในจอ").arg(pageCount);
}

} // namespace

QString BatchStoppedMessage(int page, const QString& origin, int pageCount, const QString& detail) {
    // The page is shown counted from 1, so page 0 reads as page 1; the file name is added only
    // when the page came from a file.
    const QString where = origin.isEmpty()
                              ? QStringLiteral("การประมวลผลหยุดที่หน้า %1").arg(page + 1)
                              : QStringLiteral("การประมวลผลหยุดที่หน้า %1 (จากไฟล์ %2)").arg(page + 1).arg(origin);
    return where + QStringLiteral(" : ") + nothingFiled(pageCount) +
           QStringLiteral(" แก้ไขแล้วกด \"ประมวลผล\" อีกครั้ง : ") + detail;
}

QString BatchNotWrittenMessage(int pageCount, const QString& detail) {
    return QStringLiteral("จัดเก็บไฟล์ของชุดนี้ไม่สำเร็จ : ") + nothingFiled(pageCount) + QStringLiteral(" : ") +
           detail;
}
