#pragma once
// Colouring of the designer's script editors from the interpreter's own tokens: keywords bold,
// strings and numbers coloured, comments (what lies between tokens) green and italic.
#include <QSyntaxHighlighter>

class PascalSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit PascalSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    // The offset after a comment left open by the line before; -1 when it stays open.
    int closeOpenComment(const QString& text);
    void colourTokens(const QString& text, int from);
};
