/*
 * Free text helpers with no shared state. Two private helpers turn a 13-character id into
 * dash-joined groups for the two citizen id layouts.
 */
#include "platform/os/text_helpers.h"

#include <QUuid>

#include <initializer_list>

namespace {

constexpr int kColonListItems = 10;

// With {1, 4, 5, 2, 1}, "1234567890123" becomes "1-2345-67890-12-3".
QString joinGroups(const QString& code, std::initializer_list<int> sizes) {
    QStringList groups;
    qsizetype at = 0;
    for (const int size : sizes) {
        groups.append(code.mid(at, size));
        at += size;
    }
    return groups.join('-');
}

QString formatCitizenId(const QString& code, std::initializer_list<int> sizes) {
    // Only the length is checked: 17 is 13 characters plus 4 dashes.
    if (code.size() == 17)
        return code;
    return code.size() == 13 ? joinGroups(code, sizes) : QString();
}

} // namespace

QStringList SplitText(const QString& delimiter, const QString& text, int maximum) {
    if (text.isEmpty() || maximum < 0)
        return {};
    if (delimiter.isEmpty())
        return {text};
    QStringList items;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype at = text.indexOf(delimiter, start);
        // With maximum 2, "a,b,c" gives "a" and "b,c"; with maximum 0, "a,,b," gives "a", "" and
        // "b".
        if ((maximum > 0 && items.size() == maximum - 1) || at < 0) {
            items.append(text.mid(start));
            break;
        }
        items.append(text.mid(start, at - start));
        start = at + delimiter.size();
    }
    return items;
}

QString GetColonItem(const QString& text, int index) {
    const QString blank = QStringLiteral(" ");
    if (text.isEmpty() || index < 1 || index > kColonListItems || index >= text.size())
        return blank;
    if (text.count(':') < index - 1)
        return blank;
    // A leading colon is dropped first, so item 1 of ":a:b" is "a".
    const QStringList items = (text.startsWith(':') ? text.mid(1) : text).split(':');
    return index <= items.size() ? items.at(index - 1) : blank;
}

QString EscapeSqlText(const QString& text) {
    QString result = text;
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    result.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    result.replace(QStringLiteral("'"), QStringLiteral("\\'"));
    result.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return result;
}

QString FormatCitizenId(const QString& code) { return formatCitizenId(code, {1, 4, 5, 2, 1}); }

QString FormatCitizenIdAlt(const QString& code) { return formatCitizenId(code, {2, 4, 6, 1}); }

QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty())
        return text;
    QString result = text;
    return result.replace(oldText, newText, Qt::CaseSensitive);
}

// QUuid's braced form is lower-case hex; toUpper gives the registry form.
QString GetNewGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }
