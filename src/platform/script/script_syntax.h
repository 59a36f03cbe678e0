#pragma once
// The syntax tree of a unit or program, as the parser reads it; the compiler turns it into the
// executable tree.
#include "platform/script/script_lexer.h"
#include "platform/script/script_value.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace scriptvm::syntax {

enum class ExprKind { Literal, Nil, Ident, Member, Index, Call, Unary, Binary, SetLiteral, Range };

struct Expr {
    ExprKind kind = ExprKind::Literal;
    int line = 0;
    // Nesting depth of the tree below, bounded by the parser.
    int depth = 1;
    ScriptValue value;
    // Ident and Member: the name as written.
    QString name;
    Tok op = Tok::End;
    // Unary: operand; Binary and Range: both sides; Member, Index and Call: the base in left.
    std::unique_ptr<Expr> left, right;
    // Index: the indices; Call: the arguments; SetLiteral: the elements (Range for a..b).
    std::vector<std::unique_ptr<Expr>> items;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

enum class StmtKind {
    Empty,
    Compound,
    Assign,
    Call,
    If,
    Case,
    For,
    While,
    Repeat,
    TryExcept,
    TryFinally,
    Raise,
    Exit,
    Break,
    Continue,
    With
};

struct CaseArm {
    std::vector<ExprPtr> labels;
    StmtPtr body;
};

struct ExceptHandler {
    QString variable;
    QString className;
    StmtPtr body;
    int line = 0;
};

struct Stmt {
    StmtKind kind = StmtKind::Empty;
    int line = 0;
    // Assign: target := value; For: target := value to limit; If, While, Repeat: value is the condition;
    // Case: the selector; Raise: the exception (may be empty); Call: the call.
    ExprPtr target, value, limit;
    bool downto = false;
    // Compound, Repeat, the try part, the except statements without handlers.
    std::vector<StmtPtr> body;
    // If: then/else; For, While, With: then is the body.
    StmtPtr then, otherwise;
    std::vector<CaseArm> arms;
    // Case else; the else of an except with handlers; the finally part.
    std::vector<StmtPtr> elseBody;
    bool hasElse = false;
    std::vector<ExceptHandler> handlers;
    // With: the objects.
    std::vector<ExprPtr> objects;
};

enum class ParamMode { Value, Var, Const, Out };

struct Param {
    QString name;
    QString typeName;
    ParamMode mode = ParamMode::Value;
};

struct VarDecl {
    QStringList names;
    QString typeName;
    ExprPtr init;
    int line = 0;
};

struct ConstDecl {
    QString name;
    QString typeName;
    ExprPtr value;
    int line = 0;
};

struct RoutineDecl {
    QString name;
    // "TForm1" of "procedure TForm1.Button1Click".
    QString className;
    bool isFunction = false;
    std::vector<Param> params;
    QString resultType;
    std::vector<ConstDecl> consts;
    std::vector<VarDecl> vars;
    // Empty for a heading (interface, forward, a method of a class declaration).
    StmtPtr body;
    bool isPublic = true;
    int line = 0;
};

struct ClassDecl {
    QString name;
    QString parentName;
    std::vector<VarDecl> fields;
    std::vector<RoutineDecl> methods;
    bool isPublic = true;
    int line = 0;
};

struct UsedUnit {
    QString name;
    int line = 0;
};

struct UnitDecl {
    bool isProgram = false;
    QString name;
    std::vector<UsedUnit> uses;
    std::vector<ConstDecl> consts;
    std::vector<VarDecl> vars;
    std::vector<bool> varIsPublic;
    std::vector<bool> constIsPublic;
    std::vector<ClassDecl> classes;
    std::vector<RoutineDecl> routines;
    // The program's statements or the unit's initialization part.
    StmtPtr body;
    int line = 0;
};

} // namespace scriptvm::syntax
