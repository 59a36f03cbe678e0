#pragma once
// Tokens of the script language. Identifiers and keywords are case-insensitive; comments are { },
// (* *) and //; strings are '...' with '' for a quote, joined with #13 or #$0D character codes.
#include <QString>

#include <vector>

namespace scriptvm {

enum class Tok {
    End,
    Identifier,
    Integer,
    Float,
    String,
    // symbols
    Assign,
    Semicolon,
    Colon,
    Comma,
    Dot,
    DotDot,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    // keywords
    And,
    Array,
    As,
    Begin,
    Case,
    Class,
    Const,
    Constructor,
    Destructor,
    Div,
    Do,
    Downto,
    Else,
    EndKw,
    Except,
    Finally,
    For,
    Function,
    If,
    Implementation,
    In,
    Inherited,
    Initialization,
    Finalization,
    Interface,
    Is,
    Mod,
    Nil,
    Not,
    Of,
    Or,
    Procedure,
    Program,
    Property,
    Raise,
    Record,
    Repeat,
    Set,
    Shl,
    Shr,
    Then,
    To,
    Try,
    Type,
    Unit,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
};

struct Token {
    Tok kind = Tok::End;
    int line = 0;
    // Identifier as written, or the value of a string literal.
    QString text;
    qint64 integer = 0;
    double real = 0;
    // Where the token stands in the text: offset of its first character and its length.
    int start = 0;
    int length = 0;
};

// The tokens of a text, ending with one Tok::End; raises ScriptError on a lexical error.
std::vector<Token> Tokenize(const QString& text);
// How a token is shown in messages: "'begin'", "identifier 'x'", "end of file".
QString DescribeToken(const Token& token);
QString TokenSpelling(Tok kind);

} // namespace scriptvm
