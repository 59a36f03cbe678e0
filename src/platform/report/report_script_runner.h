#pragma once
// Runs a layout's report code in the script interpreter.
//
// The code is the declaration part of a program: "var" and "const" sections, procedures and
// functions. Its events are procedures without parameters, called when they exist:
//   ReportBeforePrint           once, before anything prints
//   <band name>BeforePrint      before the band prints ("DetailBeforePrint", "HeaderBeforePrint", ...)
// An expression text's expression is evaluated in the code's scope each time it prints.
// Within the code, besides the runtime library:
//   every component by name, with Caption, Text (a label's caption or a memo's lines, a database
//   text's field value read only) and Visible;
//   every pipeline by user name, its fields read as Pipeline['field'] (FieldValues['field']);
//   the functions of the report's function registry, by their declarations.
// An error in the code, as it compiles or runs, is thrown as a ReportError naming its line.
#include "platform/report/report_code.h"
#include "platform/script/script_functions.h"
#include "platform/script/script_value.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

class ScriptProgram;

class ReportScriptRunner : public ReportCodeRunner {
public:
    ReportScriptRunner();
    ~ReportScriptRunner() override;

    void load(const ReportTemplate& layout, ReportCodeScope& scope) override;
    void beforeReport(ReportCodeScope& scope) override;
    void beforeBand(const ReportBand& band, ReportCodeScope& scope) override;
    QVariant evaluate(const QString& expression, ReportCodeScope& scope) override;

private:
    QString sourceOf(const ReportTemplate& layout);
    void registerFunctions(const ReportFunctionRegistry& functions);
    bool answer(const QString& identifier, ScriptValue& result);
    // The component or pipeline of that name, else Empty.
    ScriptValue objectNamed(const QString& identifier) const;
    void runEvent(const QString& routine, ReportCodeScope& scope);
    [[noreturn]] void fail(const std::exception& error) const;

    std::unique_ptr<ScriptProgram> m_program;
    ScriptFunctionRegistry m_functions;
    ReportCodeScope* m_scope = nullptr;
    QSet<QString> m_components;
    // Identifier as written -> its object (Empty: none), for the scope m_answersScope.
    QHash<QString, ScriptValue> m_answers;
    const ReportCodeScope* m_answersScope = nullptr;
    // Expression text -> the generated function that evaluates it; the texts in source order.
    QHash<QString, QString> m_expressions;
    QStringList m_expressionTexts;
    QHash<QString, bool> m_events;
    int m_codeLines = 0;
};
