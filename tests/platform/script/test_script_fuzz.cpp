// A plain random-input driver with a fixed seed: whatever the text, reading and resolving a script
// (and reading a form text) ends in success or a ScriptError, never in a crash or another exception.
#include "platform/script/script_dfm.h"
#include "platform/script/script_program.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kCasesPerGenerator = 3000;

const char* const kVocabulary[] = {
    "program", "unit", "interface", "implementation", "uses", "var", "const", "type", "class", "procedure", "function",
    "begin", "end", "end.", "if", "then", "else", "case", "of", "for", "to", "downto", "do", "while", "repeat", "until",
    "try", "except", "finally", "raise", "on", "with", "exit", "break", "continue", "forward", "initialization", "not",
    "and", "or", "xor", "div", "mod", "in", "nil", "Result", "Self", "x", "y", "Foo", "TForm", "Exception", "Create",
    ":=", ";", ":", ",", ".", "..", "(", ")", "[", "]", "+", "-", "*", "/", "=", "<>", "<", ">", "<=", ">=", "0", "42",
    "$FF", "1.5", "1E3", "'s'", "''", "'it''s'", "#13#10", "{c}", "(*c*)", "//c\n", "Integer", "string", "Variant",
    "var x: Integer;", "procedure P; begin end;", "begin end.", "object", "Form1", "TButton", "=", "'a'", "True", "<", ">",
};

const char* const kSeeds[] = {
    "program P; var i, n: Integer; s: string; begin for i := 1 to 3 do s := s + IntToStr(i); n := Length(s) end.",
    "unit U; interface function F(a: Integer; var b: string): Integer; implementation\n"
    "function F(a: Integer; var b: string): Integer; begin Result := a; b := 'x' end; end.",
    "begin try raise Exception.Create('x') except on E: Exception do ShowMessage(E.Message) end end.",
    "var c: Char; begin case 3 of 1: c := 'a'; 2..4: c := 'b' else c := 'c' end; if c in ['a'..'z'] then exit end.",
    "unit F; type TForm1 = class(TForm) Button1: TButton; procedure B(Sender: TObject); end; var Form1: TForm1;\n"
    "implementation procedure TForm1.B(Sender: TObject); begin with TButton(Sender) do Caption := 'x' end; end.",
    "object Form1: TForm1\n  Caption = 'a' +\n    'b'\n  Items.Strings = (\n    'x'\n    'y')\n  Font.Style = [fsBold]\n"
    "  Data = {0A0B}\n  Cols = <\n    item\n      W = 1\n    end>\n  object B: TButton\n    Left = -3\n  end\nend\n",
};

void mustNotCrash(const QString& text) {
    ScriptProgram program;
    program.setSource(text);
    program.setUnitSourceCallback([&](const QString&, QString& source) {
        source = text;
        return true;
    });
    try {
        program.compile();
    } catch (const ScriptError&) {
    }
    try {
        ParseDfm(text);
    } catch (const ScriptError&) {
    }
}

QString randomChars(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 200);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> ascii(9, 126);
    std::uniform_int_distribution<int> any(1, 0xFFFF);
    QString text;
    for (int i = length(rng); i > 0; --i)
        text += QChar(char16_t(kind(rng) == 0 ? any(rng) : ascii(rng)));
    return text;
}

QString tokenSoup(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kVocabulary) - 1);
    std::uniform_int_distribution<int> length(0, 80);
    QString text;
    for (int i = length(rng); i > 0; --i)
        text += QLatin1String(kVocabulary[pick(rng)]) + QLatin1Char(' ');
    return text;
}

QString mutation(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> seed(0, std::size(kSeeds) - 1);
    QString text = QString::fromUtf8(kSeeds[seed(rng)]);
    std::uniform_int_distribution<int> edits(1, 6);
    std::uniform_int_distribution<int> op(0, 3);
    for (int e = edits(rng); e > 0 && !text.isEmpty(); --e) {
        std::uniform_int_distribution<qsizetype> at(0, text.size() - 1);
        const qsizetype i = at(rng);
        std::uniform_int_distribution<qsizetype> span(1, std::min<qsizetype>(12, text.size() - i));
        switch (op(rng)) {
        case 0:
            text.remove(i, span(rng));
            break;
        case 1:
            text.insert(i, text.mid(at(rng), span(rng)));
            break;
        case 2:
            text[i] = QLatin1Char(";:()[]'#{}.=-"[i % 13]);
            break;
        default:
            text.insert(i, QLatin1String(kVocabulary[size_t(i) % std::size(kVocabulary)]));
            break;
        }
    }
    return text;
}

TEST(ScriptFuzz, ArbitraryTextNeverCrashesTheParser) {
    std::mt19937 rng(20240521);
    for (int i = 0; i < kCasesPerGenerator; ++i) {
        mustNotCrash(randomChars(rng));
        mustNotCrash(tokenSoup(rng));
        mustNotCrash(mutation(rng));
    }
}

struct Deep {
    const char* unit;
    const char* before;
    const char* after;
    const char* error;
};

const Deep kDeep[] = {
    {"(", "begin x := ", "1 end.", "Nesting too deep"},
    {"not ", "begin x := ", "1 end.", "Nesting too deep"},
    {"1+", "begin x := ", "1 end.", "Expression too complex"},
    {"begin ", "", "end.", "Nesting too deep"},
    {"if 1 then ", "begin ", "x := 1 end.", "Nesting too deep"},
    {"x.", "begin ", "y := 1 end.", "Expression too complex"},
    {"[", "begin x := ", "1 end.", "Nesting too deep"},
    {"object A: TForm\n", "", "", "Form nesting too deep"},
};

TEST(ScriptFuzz, DeepNestingIsAnErrorNotAStackOverflow) {
    for (const Deep& d : kDeep) {
        QString text = QString::fromUtf8(d.before);
        for (int i = 0; i < 100000; ++i)
            text += QLatin1String(d.unit);
        text += QString::fromUtf8(d.after);
        QString message;
        try {
            if (QByteArray(d.unit).startsWith("object")) {
                ParseDfm(text);
            } else {
                ScriptProgram program;
                program.setSource(text);
                program.compile();
            }
        } catch (const ScriptError& e) {
            message = e.message();
        }
        EXPECT_EQ(message.toStdString(), d.error) << d.unit;
    }
}

} // namespace
