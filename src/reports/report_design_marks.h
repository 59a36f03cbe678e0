#pragma once
// Marked parameters of the designer's SQL editor. The editor holds its text with "\n" as the only
// line break; a mark's stored position and length count every line break as two characters, as in
// the template's text with CR LF, and its default is the marked text with CR LF.
#include "reports/report_param_list.h"

#include <QString>

struct EditorRange {
    int start = 0;
    int length = 0;
    bool operator==(const EditorRange&) const = default;
};

// The offset in the CR LF text of an offset in the editor's text.
int CrLfOffset(const QString& editorText, int editorOffset);
// The editor range of a stored position and length, clipped to the text.
EditorRange EditorRangeOf(const QString& editorText, int position, int length);

// The row of a new mark over the editor's selection [start, end): caption "String",
// "position-length" and the selected text. Throws std::runtime_error with the reason when the
// selection is empty, holds ":" or "^" (they would split the stored list) or the list already holds
// markedCount == MaxReportParams marks.
ReportParamRow MarkSelection(const QString& editorText, int start, int end, int markedCount);

// Position and length of a row's "position-length"; false when either is no whole number.
bool ReadMarkPlace(const QString& positionAndLength, int& position, int& length);
