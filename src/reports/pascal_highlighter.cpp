/*
 * Colours each text block from the script lexer's tokens, and carries an unclosed brace or
 * paren-star comment into the next block through the block state. highlightBlock first resets the
 * state to Plain. closeOpenComment then finishes a comment left open by the previous block and
 * returns where tokenizing may start. colourTokens colours from there and sets a comment state
 * again if the line leaves one open.
 */
#include "reports/pascal_highlighter.h"

#include "platform/script/script_error.h"
#include "platform/script/script_lexer.h"

using scriptvm::Tok;

namespace {

// Plain is -1 to match QSyntaxHighlighter's default state, so the first block reads as outside any
// comment.
enum BlockState { Plain = -1, InBraceComment = 1, InParenComment = 2 };

QTextCharFormat tokenFormat(const QColor& colour, bool bold = false, bool italic = false) {
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

const QTextCharFormat& commentFormat() {
    static const QTextCharFormat f = tokenFormat(QColor(0, 128, 0), false, true);
    return f;
}

// Relies on the Tok enum order: every kind from And onward counts as a keyword.
bool isKeyword(Tok kind) { return kind >= Tok::And; }

} // namespace

PascalSyntaxHighlighter::PascalSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

int PascalSyntaxHighlighter::closeOpenComment(const QString& text) {
    const int state = previousBlockState();
    if (state != InBraceComment && state != InParenComment)
        return 0;
    const QString close = state == InBraceComment ? QStringLiteral("}") : QStringLiteral("*)");
    // Example: with the previous state InParenComment and text "x *) y", the close is found at 2,
    // offsets 0 to 3 are coloured, and the method returns 4.
    const qsizetype end = text.indexOf(close);
    if (end < 0) {
        setFormat(0, int(text.size()), commentFormat());
        setCurrentBlockState(state);
        return -1;
    }
    setFormat(0, int(end + close.size()), commentFormat());
    return int(end + close.size());
}

void PascalSyntaxHighlighter::highlightBlock(const QString& text) {
    setCurrentBlockState(Plain);
    const int from = closeOpenComment(text);
    if (from >= 0)
        colourTokens(text, from);
}

void PascalSyntaxHighlighter::colourTokens(const QString& text, int from) {
    const QString rest = text.mid(from);
    std::vector<scriptvm::Token> tokens;
    try {
        tokens = scriptvm::Tokenize(rest);
    } catch (const ScriptError&) {
        // A comment that the line opens and leaves open colours the rest of the line.
        const qsizetype brace = rest.indexOf(u'{');
        const qsizetype paren = rest.indexOf(QLatin1String("(*"));
        const qsizetype open = brace < 0 ? paren : paren < 0 ? brace : std::min(brace, paren);
        if (open < 0)
            return;
        // The prefix before the opener is tokenized again on its own, so code ahead of an unclosed
        // comment keeps its colours.
        colourTokens(text.left(from + int(open)), from);
        setFormat(from + int(open), int(rest.size() - open), commentFormat());
        setCurrentBlockState(open == brace ? InBraceComment : InParenComment);
        return;
    }
    int gapStart = 0;
    for (const scriptvm::Token& token : tokens) {
        const QStringView gap = QStringView(rest).mid(gapStart, token.start - gapStart);
        // Non-blank text between tokens is what the lexer skipped, and this code colours it as
        // comment.
        if (!gap.trimmed().isEmpty())
            setFormat(from + gapStart, int(gap.size()), commentFormat());
        gapStart = token.start + token.length;
        if (isKeyword(token.kind))
            setFormat(from + token.start, token.length, tokenFormat(Qt::black, true));
        else if (token.kind == Tok::String)
            setFormat(from + token.start, token.length, tokenFormat(QColor(0, 0, 255)));
        else if (token.kind == Tok::Integer || token.kind == Tok::Float)
            setFormat(from + token.start, token.length, tokenFormat(QColor(0, 0, 128)));
    }
}
