#pragma once
// The designer's SQL editor: plain text whose only line break is the block break, so that every
// line break counts as two characters in a mark's position. Pasted or dropped text comes in as
// plain text with its breaks as block breaks, and Shift+Enter breaks the block as Enter does.
// Loads by the program keep the marks; every other change of the text is the user's.
#include <QPlainTextEdit>

class DesignerSqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DesignerSqlEditor(QWidget* parent = nullptr);

    // The program's own text (its breaks CR LF, LF or CR); no userEdited.
    void setProgramText(const QString& text);

signals:
    // The text changed by typing, Delete, cut, paste, drop, undo or redo.
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void documentChanged();

    QString m_text;
    bool m_loading = false;
};

// The text with every line break (CR LF, CR, U+2028, U+2029) as "\n".
QString EditorLineBreaks(const QString& text);
