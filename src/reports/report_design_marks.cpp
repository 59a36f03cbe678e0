/*
 * Converts between offsets in the editor's text, where each line break is one "\n", and mark
 * positions stored with CR LF breaks, where each break counts two. It also builds and reads a
 * parameter mark's "position-length" place. MarkSelection turns a selection into a parameter row
 * in CR LF terms, and EditorRangeOf maps a stored place back to an editor range.
 */
#include "reports/report_design_marks.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

int CrLfOffset(const QString& editorText, int editorOffset) {
    const int end = std::clamp(editorOffset, 0, int(editorText.size()));
    // Example: in "ab\ncd", offset 4 becomes 4 + 1 = 5.
    return end + int(QStringView(editorText).left(end).count(u'\n'));
}

namespace {

// The editor offset at which the CR LF offset is reached (a break counts two).
int editorOffsetOf(const QString& editorText, int crLfOffset) {
    int crLf = 0;
    int i = 0;
    // A target that falls inside a break lands after the break; for example, 3 in "ab\ncd" gives
    // 3. A target beyond the text stops at its end.
    for (; i < editorText.size() && crLf < crLfOffset; ++i)
        crLf += editorText[i] == u'\n' ? 2 : 1;
    return i;
}

} // namespace

EditorRange EditorRangeOf(const QString& editorText, int position, int length) {
    const int start = editorOffsetOf(editorText, std::max(position, 0));
    const int end = editorOffsetOf(editorText, std::max(position, 0) + std::max(length, 0));
    return {start, end - start};
}

ReportParamRow MarkSelection(const QString& editorText, int start, int end, int markedCount) {
    if (start > end)
        std::swap(start, end);
    start = std::clamp(start, 0, int(editorText.size()));
    end = std::clamp(end, 0, int(editorText.size()));
    if (start == end)
        throw std::runtime_error("ยังไม่ได้เลือกข้อความที่จะทำเป็นพารามิเตอร์");
    if (markedCount >= MaxReportParams)
        throw std::runtime_error(
            QStringLiteral("กำหนดพารามิเตอร์ได้ไม่เกิน %1 ตัว").arg(MaxReportParams).toStdString());
    const QString selected = editorText.mid(start, end - start);
    if (selected.contains(u':') || selected.contains(u'^'))
        throw std::runtime_error(
            "ข้อความที่เลือกมีเครื่องหมาย \":\" หรือ \"^\" ซึ่งใช้คั่นรายการพารามิเตอร์ จึงทำเป็นพารามิเตอร์ไม่ได้");
    const int position = CrLfOffset(editorText, start);
    // Example: selecting 1 to 4 of "ab\ncd" ("b\nc") gives the place "1-4" and the default value
    // "b\r\nc".
    const int length = CrLfOffset(editorText, end) - position;
    QString defaultValue = selected;
    defaultValue.replace(u'\n', QStringLiteral("\r\n"));
    return {QStringLiteral("String"), QStringLiteral("%1-%2").arg(position).arg(length), defaultValue};
}

bool ReadMarkPlace(const QString& positionAndLength, int& position, int& length) {
    const QStringList parts = positionAndLength.split(u'-');
    // Parts after the second are ignored. A leading minus, as in "-3-4", leaves parts[0] empty,
    // and the read fails.
    if (parts.size() < 2)
        return false;
    bool positionOk = false;
    bool lengthOk = false;
    position = parts[0].trimmed().toInt(&positionOk);
    length = parts[1].trimmed().toInt(&lengthOk);
    return positionOk && lengthOk;
}
