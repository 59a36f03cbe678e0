#pragma once
// The statements of the patient search, as pure functions of what the operator typed. The search runs
// in two steps: the hospital's card table first (for a citizen id), then the archive's patients, which
// takes the hospital numbers the first step found as bound values.
//
// Every typed text is a bound value. Name patterns are matched with LIKE ... ESCAPE '!': a typed "%",
// "_" or "!" is preceded by "!" so that it matches itself, and the pattern ends in "%".
#include "core/sql_statement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The search text as the steps read it: a text of two or more characters that starts with exactly one
// blank gets a second one (a last name only), then every blank becomes ":".
QString PatientSearchKey(const QString& typed);

// Step 1, on the hospital database: the hn of the ptcardno rows whose cardno is the key, its 2-4-6-1
// form or, for a valid citizen id, its 1-4-5-2-1 form. None unless the key has 13 characters and the
// hospital connection is open.
std::optional<SqlStatement> PatientCardNumberStatement(const QString& typed, bool hospitalConnected);

// Step 2, on the archive: code, ptname and hn of the zev_patient rows that match, ordered by name,
// without a row limit. A number is searched as a hospital number (with the year-prefixed forms when
// it is shorter than hnLength, the prefixes from today's Buddhist-era year down to 00, at most
// twenty); other texts by first name, or first and last name. Hospital numbers found by step 1
// replace that condition; an empty text finds nobody.
SqlStatement PatientSearchStatement(const QString& typed, int hnLength, const QDate& today,
                                    const QStringList& cardHns = {});
