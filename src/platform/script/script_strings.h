#pragma once
// The string list of scripts (TStrings): Text, Add, Clear, Count, Strings[i] (also list[i]) and
// IndexOf (case-insensitive, as TStringList's). Text joins the lines with CR LF after each line;
// assigning it splits at CR LF, LF or CR.
#include "platform/script/script_object.h"

#include <QStringList>

class ScriptStrings : public ScriptObject {
public:
    const ScriptClass& scriptClass() const override;

    virtual int count() const = 0;
    virtual QString at(int index) const = 0;
    virtual void set(int index, const QString& text) = 0;
    virtual void append(const QString& text) = 0;
    virtual void clear() = 0;

    QString text() const;
    void setText(const QString& text);
    int indexOf(const QString& text) const;
    // Raises EListError "List index out of bounds (i)" outside 0 .. count - 1.
    void checkIndex(int index) const;
};

// A string list that owns its lines (a query's SQL, say).
class QStringListStrings : public ScriptStrings {
public:
    QStringListStrings() = default;
    explicit QStringListStrings(QStringList lines) : m_lines(std::move(lines)) {}
    QStringList& lines() { return m_lines; }
    const QStringList& lines() const { return m_lines; }

    int count() const override { return int(m_lines.size()); }
    QString at(int index) const override { return m_lines.at(index); }
    void set(int index, const QString& text) override { m_lines[index] = text; }
    void append(const QString& text) override { m_lines.append(text); }
    void clear() override { m_lines.clear(); }

private:
    QStringList m_lines;
};

void RegisterStringsScriptClass();
