/*
 * Keeps the SQL editor's text in a single line-break form and reports only real text changes made
 * outside program loads. Each document change is compared with the last text kept in m_text, so
 * format-only changes are dropped. m_loading is raised by setProgramText, which keeps its loads
 * from emitting userEdited.
 */
#include "reports/designer_sql_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>

DesignerSqlEditor::DesignerSqlEditor(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChanged, this, &DesignerSqlEditor::documentChanged);
}

QString EditorLineBreaks(const QString& text) {
    QString out = text;
    // CR LF must be replaced before a lone CR; otherwise "\r\n" would become two breaks instead of
    // one.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    out.replace(QChar::LineSeparator, u'\n');
    out.replace(QChar::ParagraphSeparator, u'\n');
    return out;
}

void DesignerSqlEditor::setProgramText(const QString& text) {
    // The rollback lowers m_loading again when the scope ends, so documentChanged stays silent
    // only during this setPlainText.
    const QScopedValueRollback loading(m_loading, true);
    setPlainText(EditorLineBreaks(text));
    m_text = toPlainText();
}

// Format-only changes leave the text as it was and are no edit.
void DesignerSqlEditor::documentChanged() {
    const QString text = toPlainText();
    if (text == m_text)
        return;
    m_text = text;
    if (!m_loading)
        emit userEdited();
}

void DesignerSqlEditor::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier) && !isReadOnly()) {
        // Inserting a block here replaces QPlainTextEdit's own Shift+Enter handling, so the break
        // is a block break like Enter's.
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DesignerSqlEditor::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    textCursor().insertText(EditorLineBreaks(source->text()));
    ensureCursorVisible();
}
