/*
 * Builds the syntax tree of a unit or program, or of a lone routine heading, by recursive descent
 * over the token vector made by Tokenize. One method per grammar rule reads tokens through peek,
 * accept and expect, and any mismatch throws ScriptError with the line of the current token.
 * Nesting counts recursion through statements, expressions and factors, and each Expr node carries
 * a depth that caps the height of the tree. ParseUnit and ParseRoutineHeading each build a fresh
 * Parser, and its position and nesting count live only for that single parse.
 */
#include "platform/script/script_parser.h"

#include "platform/script/script_error.h"

namespace scriptvm {

using namespace syntax;

namespace {

// The limit on nested statement, expression and factor calls; the limit below is on the height of
// an expression tree.
constexpr int kMaxNesting = 200;
constexpr int kMaxDepth = 1000;

class Parser {
public:
    explicit Parser(const QString& text) : m_tokens(Tokenize(text)) {}

    UnitDecl unit() {
        UnitDecl decl;
        // With no "unit" or "program" header, the text is treated as a program with an empty name.
        decl.line = peek().line;
        if (accept(Tok::Unit) || (decl.isProgram = accept(Tok::Program))) {
            decl.name = dottedName();
            expect(Tok::Semicolon);
        } else {
            decl.isProgram = true;
        }
        sections(decl);
        if (accept(Tok::Begin) || accept(Tok::Initialization)) {
            // Either "begin" or "initialization" opens the main body. Finalization statements are
            // parsed for syntax but not kept.
            decl.body = compoundUntil({Tok::EndKw, Tok::Finalization});
            if (accept(Tok::Finalization))
                statementList({Tok::EndKw});
        }
        expect(Tok::EndKw);
        expect(Tok::Dot);
        return decl;
    }

    RoutineDecl heading() {
        RoutineDecl decl;
        // Anything that is not "procedure" counts as a function, and the "function" keyword itself
        // is optional, so a bare "Name(a: Integer): T" parses as a function.
        decl.isFunction = !accept(Tok::Procedure);
        accept(Tok::Function);
        routineHeading(decl, false);
        // The heading must use up all the text; Tok::End is the end of input, not the "end"
        // keyword.
        if (peek().kind != Tok::End)
            fail(QStringLiteral("Unexpected %1").arg(DescribeToken(peek())));
        return decl;
    }

private:
    // --- tokens

    const Token& peek(int ahead = 0) const {
        // Reads past the end clamp to the last token, so lookahead never leaves the vector.
        const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    bool at(Tok kind) const { return peek().kind == kind; }
    const Token& next() {
        const Token& t = m_tokens[m_pos];
        // next never advances beyond the last token, so repeated reads at the end keep returning
        // it.
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return t;
    }
    bool accept(Tok kind) {
        if (!at(kind))
            return false;
        next();
        return true;
    }
    [[noreturn]] void fail(const QString& message) const { throw ScriptError(message, peek().line); }
    const Token& expect(Tok kind) {
        if (!at(kind))
            fail(
                QStringLiteral("'%1' expected but %2 found").arg(TokenSpelling(kind), DescribeToken(peek())));
        return next();
    }
    QString identifier() { return expect(Tok::Identifier).text; }
    QString dottedName() {
        QString name = identifier();
        // A dot is joined only when an identifier follows it, so the final "end." or a trailing
        // dot is left for the caller.
        while (at(Tok::Dot) && peek(1).kind == Tok::Identifier) {
            next();
            name += QLatin1Char('.') + identifier();
        }
        return name;
    }
    // Matches contextual words such as private, forward, exit and on, which arrive as identifiers
    // and are compared case-insensitively.
    bool atIdentifier(const char* lowerText) const {
        return at(Tok::Identifier) && peek().text.compare(QLatin1String(lowerText), Qt::CaseInsensitive) == 0;
    }

    // Counts active recursion while the guard lives and fails past kMaxNesting, which bounds the
    // recursion of the parser itself.
    struct Nesting {
        explicit Nesting(Parser& p) : parser(p) {
            if (++parser.m_nesting > kMaxNesting)
                parser.fail(QStringLiteral("Nesting too deep"));
        }
        ~Nesting() { --parser.m_nesting; }
        Parser& parser;
    };

    // --- declarations

    void sections(UnitDecl& decl) {
        bool sawInterface = false;
        bool inImplementation = false;
        for (;;) {
            // Declarations before "interface", or after it but before "implementation", are
            // public. In a program with no interface section, everything is public.
            const bool isPublic = !sawInterface || !inImplementation;
            switch (peek().kind) {
            case Tok::Uses:
                next();
                do {
                    const int line = peek().line;
                    decl.uses.push_back({dottedName(), line});
                } while (accept(Tok::Comma));
                expect(Tok::Semicolon);
                break;
            case Tok::Interface:
                next();
                sawInterface = true;
                break;
            case Tok::Implementation:
                next();
                inImplementation = true;
                break;
            case Tok::Const:
                next();
                while (at(Tok::Identifier)) {
                    decl.consts.push_back(constDecl());
                    // constIsPublic and varIsPublic are parallel to consts and vars, one flag per
                    // entry at the same index.
                    decl.constIsPublic.push_back(isPublic);
                }
                break;
            case Tok::Var:
                next();
                while (at(Tok::Identifier)) {
                    decl.vars.push_back(varDecl(true));
                    decl.varIsPublic.push_back(isPublic);
                }
                break;
            case Tok::Type:
                next();
                while (at(Tok::Identifier)) {
                    decl.classes.push_back(classDecl());
                    decl.classes.back().isPublic = isPublic;
                }
                break;
            case Tok::Procedure:
            case Tok::Function:
                // Routines in the interface part are headings only; their bodies come later in the
                // implementation part.
                decl.routines.push_back(routine(sawInterface && !inImplementation));
                decl.routines.back().isPublic = isPublic;
                break;
            default:
                // Any other token ends the declaration sections, and the caller then expects the
                // main body or "end.".
                return;
            }
        }
    }

    ConstDecl constDecl() {
        ConstDecl c;
        c.line = peek().line;
        c.name = identifier();
        // A typed constant such as "Max: Integer = 10;" keeps its type name; an untyped one leaves
        // it empty.
        if (accept(Tok::Colon))
            c.typeName = typeName();
        expect(Tok::Equal);
        c.value = expression();
        expect(Tok::Semicolon);
        return c;
    }

    VarDecl varDecl(bool allowInit) {
        VarDecl v;
        v.line = peek().line;
        // "a, b: Integer" gives one VarDecl with two names that share the type and any
        // initializer.
        do
            v.names << identifier();
        while (accept(Tok::Comma));
        expect(Tok::Colon);
        v.typeName = typeName();
        // Initializers are allowed only at unit level. Class fields and routine locals pass false,
        // so "= 0" there raises an "';' expected" error.
        if (allowInit && accept(Tok::Equal))
            v.init = expression();
        expect(Tok::Semicolon);
        return v;
    }

    QString typeName() {
        // Only named types are accepted; array, record, set and enumeration type constructors are
        // rejected here.
        if (at(Tok::Array) || at(Tok::Record) || at(Tok::Set) || at(Tok::LParen))
            fail(QStringLiteral("Unsupported type"));
        return dottedName();
    }

    ClassDecl classDecl() {
        ClassDecl c;
        c.line = peek().line;
        c.name = identifier();
        expect(Tok::Equal);
        if (!accept(Tok::Class))
            fail(QStringLiteral("Unsupported type declaration '%1'").arg(c.name));
        if (accept(Tok::LParen)) {
            c.parentName = dottedName();
            expect(Tok::RParen);
        }
        for (;;) {
            // Visibility words are skipped, and no visibility is recorded on fields or methods.
            if (atIdentifier("private") || atIdentifier("protected") || atIdentifier("public") ||
                atIdentifier("published")) {
                next();
                continue;
            }
            if (at(Tok::Identifier)) {
                c.fields.push_back(varDecl(false));
            } else if (at(Tok::Procedure) || at(Tok::Function)) {
                // Class methods are headings only; their bodies are written as Class.Method
                // routines in the unit.
                c.methods.push_back(routine(true));
            } else {
                break;
            }
        }
        expect(Tok::EndKw);
        expect(Tok::Semicolon);
        return c;
    }

    RoutineDecl routine(bool headingOnly) {
        RoutineDecl r;
        r.line = peek().line;
        // Consumes the procedure or function keyword that the caller saw.
        r.isFunction = next().kind == Tok::Function;
        routineHeading(r, true);
        expect(Tok::Semicolon);
        // A forward declaration returns a heading with no body, even outside an interface.
        if (atIdentifier("forward")) {
            next();
            expect(Tok::Semicolon);
            return r;
        }
        if (headingOnly)
            return r;
        for (;;) {
            // Local const and var sections may repeat in any order before "begin".
            if (accept(Tok::Const)) {
                while (at(Tok::Identifier))
                    r.consts.push_back(constDecl());
            } else if (accept(Tok::Var)) {
                while (at(Tok::Identifier))
                    r.vars.push_back(varDecl(false));
            } else {
                break;
            }
        }
        if (at(Tok::Procedure) || at(Tok::Function))
            fail(QStringLiteral("Nested routines are not supported"));
        const int line = peek().line;
        expect(Tok::Begin);
        r.body = compoundUntil({Tok::EndKw});
        // The body line is set to that of "begin", since compoundUntil takes the line of the first
        // statement.
        r.body->line = line;
        expect(Tok::EndKw);
        expect(Tok::Semicolon);
        return r;
    }

    void routineHeading(RoutineDecl& r, bool allowMethod) {
        r.name = identifier();
        // The "Class.Method" form is allowed only where allowMethod is set, which heading() does
        // not do.
        if (allowMethod && accept(Tok::Dot)) {
            r.className = r.name;
            r.name = identifier();
        }
        if (accept(Tok::LParen)) {
            if (!at(Tok::RParen)) {
                do
                    paramGroup(r.params);
                while (accept(Tok::Semicolon));
            }
            expect(Tok::RParen);
        }
        // A function's result type is optional, and an omitted one leaves resultType empty. A
        // procedure with a result type is an error.
        if (r.isFunction && accept(Tok::Colon))
            r.resultType = typeName();
        else if (!r.isFunction && at(Tok::Colon))
            fail(QStringLiteral("A procedure has no result type"));
    }

    void paramGroup(std::vector<Param>& params) {
        ParamMode mode = ParamMode::Value;
        if (accept(Tok::Var))
            mode = ParamMode::Var;
        else if (accept(Tok::Const))
            mode = ParamMode::Const;
        else if (atIdentifier("out") && peek(1).kind == Tok::Identifier) {
            next();
            mode = ParamMode::Out;
        }
        QStringList names;
        do
            names << identifier();
        while (accept(Tok::Comma));
        QString type;
        // The type may be omitted, which gives untyped parameters with an empty type name.
        if (accept(Tok::Colon))
            type = typeName();
        for (const QString& name : names)
            params.push_back({name, type, mode});
    }

    // --- statements

    StmtPtr compoundUntil(std::initializer_list<Tok> ends) {
        auto s = std::make_unique<Stmt>();
        s->kind = StmtKind::Compound;
        s->line = peek().line;
        s->body = statementList(ends);
        return s;
    }

    // Returns at least one statement. Because statement() yields Empty at a terminator, "begin
    // end" gives a list holding one Empty statement.
    std::vector<StmtPtr> statementList(std::initializer_list<Tok> ends) {
        std::vector<StmtPtr> list;
        for (;;) {
            list.push_back(statement());
            if (accept(Tok::Semicolon))
                continue;
            for (Tok end : ends)
                if (at(end))
                    return list;
            // A statement that is neither followed by ';' nor by one of the end tokens is a syntax
            // error, for example two assignments with no ';' between them.
            fail(QStringLiteral("';' expected but %1 found").arg(DescribeToken(peek())));
        }
    }

    StmtPtr make(StmtKind kind, int line) {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = line;
        return s;
    }

    StmtPtr statement() {
        Nesting guard(*this);
        const int line = peek().line;
        switch (peek().kind) {
        case Tok::Begin: {
            next();
            auto s = compoundUntil({Tok::EndKw});
            s->line = line;
            expect(Tok::EndKw);
            return s;
        }
        case Tok::If:
            return ifStatement();
        case Tok::Case:
            return caseStatement();
        case Tok::For:
            return forStatement();
        case Tok::While: {
            next();
            auto s = make(StmtKind::While, line);
            s->value = expression();
            expect(Tok::Do);
            s->then = statement();
            return s;
        }
        case Tok::Repeat: {
            next();
            auto s = make(StmtKind::Repeat, line);
            s->body = statementList({Tok::Until});
            expect(Tok::Until);
            s->value = expression();
            return s;
        }
        case Tok::Try:
            return tryStatement();
        case Tok::Raise: {
            next();
            auto s = make(StmtKind::Raise, line);
            // A bare "raise" at the end of a statement has no value, which leaves a re-raise to
            // whoever runs the tree.
            if (!atStatementEnd())
                s->value = expression();
            return s;
        }
        case Tok::With: {
            next();
            auto s = make(StmtKind::With, line);
            do
                s->objects.push_back(expression());
            while (accept(Tok::Comma));
            expect(Tok::Do);
            s->then = statement();
            return s;
        }
        case Tok::Identifier:
            return simpleStatement();
        case Tok::Inherited:
            fail(QStringLiteral("'inherited' is not supported"));
        default:
            // Any other token gives an Empty statement without consuming it, so ";;" or "then
            // else" parse as empty statements.
            return make(StmtKind::Empty, line);
        }
    }

    bool atStatementEnd() const {
        switch (peek().kind) {
        case Tok::Semicolon:
        case Tok::EndKw:
        case Tok::Else:
        case Tok::Until:
        case Tok::Except:
        case Tok::Finally:
        case Tok::End:
            return true;
        default:
            return false;
        }
    }

    StmtPtr simpleStatement() {
        const int line = peek().line;
        // "exit(value)" is read as an exit that carries a value. "exit()" is an exit with none.
        if (atIdentifier("exit") && peek(1).kind == Tok::LParen) {
            next();
            next();
            auto s = make(StmtKind::Exit, line);
            if (!at(Tok::RParen))
                s->value = expression();
            expect(Tok::RParen);
            return s;
        }
        // Exit, break and continue are plain identifiers. They are read as jumps only when no
        // assignment, member access, index or call follows, so a variable named Exit can still be
        // assigned.
        if (peek(1).kind != Tok::Assign && peek(1).kind != Tok::Dot && peek(1).kind != Tok::LBracket &&
            peek(1).kind != Tok::LParen) {
            static const std::pair<const char*, StmtKind> jumps[] = {
                {"exit", StmtKind::Exit}, {"break", StmtKind::Break}, {"continue", StmtKind::Continue}};
            for (const auto& [text, kind] : jumps)
                if (atIdentifier(text)) {
                    next();
                    return make(kind, line);
                }
        }
        ExprPtr target = designator();
        if (accept(Tok::Assign)) {
            auto s = make(StmtKind::Assign, line);
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        // A designator with no ":=" becomes a call statement, for example a bare procedure name or
        // "List.Add(x)".
        auto s = make(StmtKind::Call, line);
        s->value = std::move(target);
        return s;
    }

    StmtPtr ifStatement() {
        auto s = make(StmtKind::If, next().line);
        s->value = expression();
        expect(Tok::Then);
        s->then = statement();
        // The then-branch is parsed first and takes any "else" it meets, so a dangling else
        // belongs to the innermost if.
        if (accept(Tok::Else))
            s->otherwise = statement();
        return s;
    }

    StmtPtr caseStatement() {
        auto s = make(StmtKind::Case, next().line);
        s->value = expression();
        expect(Tok::Of);
        while (!at(Tok::Else) && !at(Tok::EndKw)) {
            CaseArm arm;
            do {
                ExprPtr label = expression();
                // A label such as "1..5" becomes a Range node; the upper bound is a simple
                // expression.
                if (at(Tok::DotDot))
                    label = range(std::move(label));
                arm.labels.push_back(std::move(label));
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            arm.body = statement();
            s->arms.push_back(std::move(arm));
            // Arms are separated by ';', and an arm with no ';' after it must be the last one.
            if (!accept(Tok::Semicolon))
                break;
        }
        if (accept(Tok::Else)) {
            s->hasElse = true;
            // The else part is a statement list up to "end", so it may hold several statements
            // without begin/end.
            s->elseBody = statementList({Tok::EndKw});
        }
        expect(Tok::EndKw);
        return s;
    }

    StmtPtr forStatement() {
        auto s = make(StmtKind::For, next().line);
        auto target = std::make_unique<Expr>();
        target->kind = ExprKind::Ident;
        target->line = peek().line;
        // The control variable must be a plain identifier, not a member or an indexed element.
        target->name = identifier();
        s->target = std::move(target);
        expect(Tok::Assign);
        s->value = expression();
        if (accept(Tok::Downto))
            s->downto = true;
        else
            expect(Tok::To);
        s->limit = expression();
        expect(Tok::Do);
        s->then = statement();
        return s;
    }

    StmtPtr tryStatement() {
        const int line = next().line;
        std::vector<StmtPtr> body = statementList({Tok::Except, Tok::Finally});
        if (accept(Tok::Finally)) {
            auto s = make(StmtKind::TryFinally, line);
            s->body = std::move(body);
            // For try/finally, the finally statements are stored in elseBody.
            s->elseBody = statementList({Tok::EndKw});
            expect(Tok::EndKw);
            return s;
        }
        expect(Tok::Except);
        auto s = make(StmtKind::TryExcept, line);
        std::vector<StmtPtr> tryBody = std::move(body);
        // Handlers take the form "on [E:] Class do stmt" and are separated by ';', with an
        // optional else after them.
        if (atIdentifier("on")) {
            while (atIdentifier("on")) {
                s->handlers.push_back(handler());
                if (!accept(Tok::Semicolon))
                    break;
            }
            if (accept(Tok::Else)) {
                s->hasElse = true;
                s->elseBody = statementList({Tok::EndKw});
            }
        } else {
            // Without "on", the whole except part becomes elseBody with hasElse set, so it handles
            // every exception.
            s->elseBody = statementList({Tok::EndKw});
            s->hasElse = true;
        }
        expect(Tok::EndKw);
        s->body = std::move(tryBody);
        return s;
    }

    ExceptHandler handler() {
        ExceptHandler h;
        h.line = next().line;
        // "on E: EConvertError do" sets both variable and class. "on EConvertError do" sets only
        // the class.
        QString first = identifier();
        if (accept(Tok::Colon)) {
            h.variable = first;
            h.className = identifier();
        } else {
            h.className = first;
        }
        expect(Tok::Do);
        h.body = statement();
        return h;
    }

    // --- expressions

    ExprPtr node(ExprKind kind, int line) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = line;
        return e;
    }

    ExprPtr binary(Tok op, ExprPtr left, ExprPtr right, ExprKind kind = ExprKind::Binary) {
        auto e = node(kind, left->line);
        e->op = op;
        // Depth is one more than the deeper operand. Past kMaxDepth the parse fails, which keeps
        // the height of every binary tree within that limit.
        e->depth = 1 + std::max(left->depth, right->depth);
        if (e->depth > kMaxDepth)
            fail(QStringLiteral("Expression too complex"));
        e->left = std::move(left);
        e->right = std::move(right);
        return e;
    }

    ExprPtr range(ExprPtr low) {
        expect(Tok::DotDot);
        // The upper bound goes through simple(), so "1..n+1" is allowed but a relational operator
        // is not.
        return binary(Tok::DotDot, std::move(low), simple(), ExprKind::Range);
    }

    ExprPtr expression() {
        Nesting guard(*this);
        ExprPtr left = simple();
        // Relational operators bind loosest and do not chain, so "a < b < c" fails. As in Pascal,
        // "a = 1 or b" parses as "a = (1 or b)".
        switch (peek().kind) {
        case Tok::Equal:
        case Tok::NotEqual:
        case Tok::Less:
        case Tok::Greater:
        case Tok::LessEqual:
        case Tok::GreaterEqual:
        case Tok::In: {
            const Tok op = next().kind;
            return binary(op, std::move(left), simple());
        }
        default:
            return left;
        }
    }

    ExprPtr simple() {
        ExprPtr left = term();
        // Additive level: + - or xor are left-associative, so "a - b - c" is "(a - b) - c".
        while (at(Tok::Plus) || at(Tok::Minus) || at(Tok::Or) || at(Tok::Xor)) {
            const Tok op = next().kind;
            left = binary(op, std::move(left), term());
        }
        return left;
    }

    ExprPtr term() {
        ExprPtr left = factor();
        // Multiplicative level, which also holds and, shl and shr.
        while (at(Tok::Star) || at(Tok::Slash) || at(Tok::Div) || at(Tok::Mod) || at(Tok::And) ||
               at(Tok::Shl) || at(Tok::Shr)) {
            const Tok op = next().kind;
            left = binary(op, std::move(left), factor());
        }
        return left;
    }

    ExprPtr factor() {
        Nesting guard(*this);
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Not:
        case Tok::Minus:
        case Tok::Plus: {
            auto e = node(ExprKind::Unary, next().line);
            e->op = t.kind;
            // Unary operators apply to a factor, so "-a * b" is "(-a) * b"; the Nesting guard
            // bounds chains such as "not not not x".
            e->left = factor();
            e->depth = e->left->depth + 1;
            return e;
        }
        default:
            return primary();
        }
    }

    ExprPtr literal(ScriptValue value) {
        auto e = node(ExprKind::Literal, next().line);
        e->value = std::move(value);
        return e;
    }

    ExprPtr primary() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Integer:
            return literal(t.integer);
        case Tok::Float:
            return literal(t.real);
        case Tok::String:
            // Only string literals and parenthesised expressions take postfix access, so
            // "'abc'[1]" and "(x).Name" parse.
            return postfix(literal(t.text));
        case Tok::Nil:
            return node(ExprKind::Nil, next().line);
        case Tok::LBracket:
            return setLiteral();
        case Tok::LParen: {
            next();
            ExprPtr inner = expression();
            expect(Tok::RParen);
            return postfix(std::move(inner));
        }
        case Tok::Identifier:
            return designator();
        default:
            fail(QStringLiteral("Expression expected but %1 found").arg(DescribeToken(t)));
        }
    }

    ExprPtr setLiteral() {
        auto e = node(ExprKind::SetLiteral, next().line);
        if (!at(Tok::RBracket)) {
            do {
                ExprPtr item = expression();
                if (at(Tok::DotDot))
                    item = range(std::move(item));
                // A set's depth is one more than its deepest item.
                e->depth = std::max(e->depth, item->depth + 1);
                e->items.push_back(std::move(item));
            } while (accept(Tok::Comma));
        }
        expect(Tok::RBracket);
        return e;
    }

    ExprPtr designator() {
        auto e = node(ExprKind::Ident, peek().line);
        e->name = identifier();
        return postfix(std::move(e));
    }

    ExprPtr postfix(ExprPtr base) {
        for (;;) {
            ExprPtr e;
            if (at(Tok::Dot)) {
                e = node(ExprKind::Member, next().line);
                e->name = identifier();
            } else if (at(Tok::LBracket)) {
                e = node(ExprKind::Index, next().line);
                e->items = arguments(Tok::RBracket);
            } else if (at(Tok::LParen)) {
                e = node(ExprKind::Call, next().line);
                e->items = arguments(Tok::RParen);
            } else {
                return base;
            }
            e->depth = base->depth + 1;
            for (const auto& item : e->items)
                e->depth = std::max(e->depth, item->depth + 1);
            // The depth counts both the chain and the deepest argument, for example a.b[1](x) has
            // Call over Index over Member over Ident.
            if (e->depth > kMaxDepth)
                fail(QStringLiteral("Expression too complex"));
            e->left = std::move(base);
            base = std::move(e);
        }
    }

    std::vector<ExprPtr> arguments(Tok close) {
        std::vector<ExprPtr> items;
        // An empty argument list is allowed, as in "Foo()" or "[]".
        if (!at(close)) {
            do
                items.push_back(expression());
            while (accept(Tok::Comma));
        }
        expect(close);
        return items;
    }

    // The token vector, the read position in it, and how many Nesting guards are active.
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_nesting = 0;
};

} // namespace

UnitDecl ParseUnit(const QString& text) {
    return Parser(text).unit();
}

RoutineDecl ParseRoutineHeading(const QString& text) {
    QString heading = text.trimmed();
    // A trailing semicolon is dropped, and any run of them, so "procedure Foo(a: Integer);"
    // parses. heading() then requires the end of the input.
    while (heading.endsWith(QLatin1Char(';')))
        heading.chop(1);
    return Parser(heading).heading();
}

} // namespace scriptvm
