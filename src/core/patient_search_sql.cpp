/*
 * Builds the parameterised SQL of the patient search from the typed text. PatientSearchKey
 * normalises the text first, and PatientCardNumberStatement builds the hospital card query.
 * PatientSearchStatement then picks one archive condition, in this order: empty text, the card
 * step's hospital numbers, a numeric hospital number expanded to candidate forms, or a name
 * pattern. Each condition helper appends its bound values to the statement being built.
 */
#include "core/patient_search_sql.h"

#include "core/patient_search_routines.h"
#include "platform/os/date_format.h"
#include "platform/os/text_helpers.h"

namespace {

constexpr int kCitizenIdLength = 13;
constexpr int kYearPrefixes = 20;

const QString kSelectPatients =
    QStringLiteral("select hn as code, concat(fname, '  ', lname) as ptname, hn from zev_patient where ");
const QString kOrderByName = QStringLiteral(" order by fname, lname");

// Adds one bound value per text (each text once) and returns "name in (:p1, :p2, ...)".
QString inCondition(const QString& column, const QString& prefix, const QStringList& texts,
                    QList<SqlBinding>& values) {
    QStringList names;
    QStringList seen;
    for (const QString& text : texts) {
        if (seen.contains(text))
            continue;
        seen.append(text);
        // Names are numbered by how many distinct texts came before: with prefix "hn", the texts
        // {"1","1","2"} give "hn in (:hn1, :hn2)".
        const QString name = prefix + QString::number(seen.size());
        names.append(QLatin1Char(':') + name);
        values.append({name, text});
    }
    return column + QStringLiteral(" in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A whole number of at least 0 within the range of a 32-bit integer.
bool isHnNumber(const QString& key) {
    if (key.isEmpty())
        return false;
    for (const QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    // The digit loop has already rejected the signs that toInt would accept; toInt is left to
    // reject numbers beyond the int range.
    key.toInt(&ok);
    return ok;
}

QStringList hnCandidates(const QString& key, int hnLength, const QDate& today) {
    // For a key of full length or longer, the padded form equals the key, so inCondition binds it
    // only once.
    if (key.size() >= hnLength)
        return {key, PadLeftZero(key, hnLength)};
    // With hnLength 9, today's year "67" and the key "123", the candidates are "000000123", then
    // "670000123" down to "480000123" (twenty prefixes), then "000000123" again, which inCondition
    // drops.
    const QString base = PadLeftZero(key, hnLength - 2);
    QStringList candidates{QStringLiteral("00") + base};
    const int year = FormatDateTime(QStringLiteral("ee"), QDateTime(today, QTime(0, 0))).toInt();
    // The prefix >= 0 bound stops the loop early in low years: a year of 05 gives only the
    // prefixes 05 down to 00.
    for (int prefix = year; prefix >= 0 && prefix > year - kYearPrefixes; --prefix)
        candidates.append(PadLeftZero(QString::number(prefix), 2) + base);
    candidates.append(PadLeftZero(key, hnLength));
    return candidates;
}

QString likeCondition(const QString& column, const QString& text, QList<SqlBinding>& values) {
    // The column name doubles as the parameter name, so the fname and lname conditions each bind
    // their own value.
    values.append({column, EscapeLikeText(text) + QLatin1Char('%')});
    return column + QStringLiteral(" like :") + column + QStringLiteral(" escape '!'");
}

QString nameCondition(const QString& key, QList<SqlBinding>& values) {
    // After PatientSearchKey, a colon stands for a blank the operator typed, which switches the
    // search to the first-and-last-name form.
    if (!key.contains(QLatin1Char(':')))
        return likeCondition(QStringLiteral("fname"), key, values);
    const QString first = likeCondition(QStringLiteral("fname"), GetColonItem(key, 1), values);
    return first + QStringLiteral(" and ") +
           likeCondition(QStringLiteral("lname"), GetColonItem(key, 2), values);
}

} // namespace

QString PatientSearchKey(const QString& typed) {
    QString key = typed;
    // Only a single leading blank is doubled: a text starting with two blanks is left as it is,
    // and a one-character text never changes.
    if (key.size() > 1 && key.startsWith(QLatin1Char(' ')) && key[1] != u' ')
        key.prepend(QLatin1Char(' '));
    return ReplaceAllText(key, QStringLiteral(" "), QStringLiteral(":"));
}

std::optional<SqlStatement> PatientCardNumberStatement(const QString& typed, bool hospitalConnected) {
    const QString key = PatientSearchKey(typed);
    // The length is counted on the key, which keeps any "-" the operator typed, so an id typed
    // with dashes is longer than 13 and skips the card step.
    if (!hospitalConnected || key.size() != kCitizenIdLength)
        return std::nullopt;
    QStringList forms{key, FormatCitizenIdAlt(key)};
    if (IsValidThaiCitizenId(key))
        forms.append(FormatCitizenId(key));
    SqlStatement statement;
    statement.sql = QStringLiteral("select hn from ptcardno where ") +
                    inCondition(QStringLiteral("cardno"), QStringLiteral("cardno"), forms, statement.values);
    return statement;
}

SqlStatement PatientSearchStatement(const QString& typed, int hnLength, const QDate& today,
                                    const QStringList& cardHns) {
    const QString key = PatientSearchKey(typed);
    SqlStatement statement;
    QString condition;
    // The emptiness test is on typed, not key. The fixed condition binds no values.
    if (typed.isEmpty())
        condition = QStringLiteral("fname = 'XXX'");
    else if (!cardHns.isEmpty())
        condition = inCondition(QStringLiteral("hn"), QStringLiteral("cardhn"), cardHns, statement.values);
    else if (isHnNumber(key))
        condition = inCondition(QStringLiteral("hn"), QStringLiteral("hn"),
                                hnCandidates(key, hnLength, today), statement.values);
    else
        condition = nameCondition(key, statement.values);
    statement.sql = kSelectPatients + condition + kOrderByName;
    return statement;
}
