/*
 * Gives every string list the script-visible behaviour, built only on the five abstract
 * primitives, and registers the TStrings class. Script reads and writes of Strings[i] pass through
 * checkIndex, and Add and Text pass through CheckScriptLength, before the list or a result string
 * is touched.
 */
#include "platform/script/script_strings.h"

#include "platform/script/script_error.h"
#include "platform/script/script_limits.h"

#include <QRegularExpression>

const ScriptClass& ScriptStrings::scriptClass() const {
    // Looked up by name on the first call only, then cached for every later call.
    static const ScriptClass& cls = ScriptClassNamed(QStringLiteral("TStrings"));
    return cls;
}

QString ScriptStrings::text() const {
    // Sizes the result first, with two extra per line for CR LF, so an oversize Text fails before
    // any string is built: lines "ab" and "c" give 4 + 3 = 7.
    qint64 length = 0;
    for (int i = 0; i < count(); ++i)
        length += at(i).size() + 2;
    CheckScriptLength(length, "TStrings.Text");
    QString result;
    for (int i = 0; i < count(); ++i)
        result += at(i) + QStringLiteral("\r\n");
    return result;
}

void ScriptStrings::setText(const QString& text) {
    clear();
    if (text.isEmpty())
        return;
    // CR LF is tried first so that it counts as one break. The empty piece after a final break is
    // dropped: "a\r\nb\r\n" gives two lines, as text() would write them, while "a\r\n\r\n" keeps
    // one empty second line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        append(line);
}

int ScriptStrings::indexOf(const QString& text) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ScriptStrings::checkIndex(int index) const {
    if (index < 0 || index >= count())
        throw ScriptException(QStringLiteral("EListError"),
                              QStringLiteral("List index out of bounds (%1)").arg(index));
}

void RegisterStringsScriptClass() {
    ScriptClassBuilder<ScriptStrings>(RegisterScriptClass(QStringLiteral("TStrings")))
        .property(
            QStringLiteral("Text"), [](ScriptStrings& s) { return s.text(); },
            [](ScriptStrings& s, const ScriptValue& v) { s.setText(v.toString()); })
        .property(QStringLiteral("Count"), [](ScriptStrings& s) { return s.count(); })
        .indexed(
            QStringLiteral("Strings"),
            [](ScriptStrings& s, const ScriptArgs& a) {
                const int i = int(a[0].toInteger());
                // Raises EListError before at() reaches the list.
                s.checkIndex(i);
                return s.at(i);
            },
            [](ScriptStrings& s, const ScriptArgs& a, const ScriptValue& v) {
                const int i = int(a[0].toInteger());
                s.checkIndex(i);
                s.set(i, v.toString());
            },
            true)
        .method(QStringLiteral("Add"),
                [](ScriptStrings& s, const ScriptArgs& a) {
                    CheckScriptLength(qint64(s.count()) + 1, "TStrings.Add");
                    s.append(a[0].toString());
                    // Add returns the new line's index.
                    return s.count() - 1;
                })
        .method(QStringLiteral("Clear"), [](ScriptStrings& s, const ScriptArgs&) { s.clear(); })
        .method(QStringLiteral("IndexOf"),
                [](ScriptStrings& s, const ScriptArgs& a) { return s.indexOf(a[0].toString()); });
}
