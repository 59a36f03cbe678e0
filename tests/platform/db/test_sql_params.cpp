/*
 * Tests ParseStatementParams, which splits SQL into the :name occurrences outside quotes,
 * backticks and comments, the distinct names in first-seen order, and the texts between them.
 */
#include "platform/db/sql_params.h"

#include <gtest/gtest.h>

// A repeat stays in occurrences but not in names. Doubled or backslash-escaped quotes, :=
// assignments, line and block comments, a time literal and a space after the colon give no name.
// Thai letters form a name, and so does :x after a minus.
TEST(SqlParams, FindsNamesOutsideQuotesAndComments) {
    const struct {
        const char* sql;
        QStringList occurrences;
        QStringList names;
    } cases[] = {
        {"select * from t where a=:a and b=:B and c=:a", {"a", "B", "a"}, {"a", "B"}},
        {"select ':x', \":y\", `:z` from t where k=:k", {"k"}, {"k"}},
        {"select 'it''s :no' , 'a\\':no' from t where k = :k1_2", {"k1_2"}, {"k1_2"}},
        {"set @v := 1, @w:=:val", {"val"}, {"val"}},
        {"select 1 -- :c1\n, :p # :c2\n /* :c3 */ from t", {"p"}, {"p"}},
        {"select '12:30', :ชื่อ", {"ชื่อ"}, {"ชื่อ"}},
        {"select 1 from t where a = : b", {}, {}},
        {"select 1-:x", {"x"}, {"x"}},
    };
    for (const auto& c : cases) {
        const ParsedStatement p = ParseStatementParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.occurrences, c.occurrences) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
        // texts has one more entry than occurrences, and putting ':' and each name back between
        // them rebuilds the input exactly, e.g. "select 1-", then "x", then "".
        EXPECT_EQ(p.texts.size(), p.occurrences.size() + 1) << c.sql;
        QString rebuilt = p.texts.first();
        for (qsizetype i = 0; i < p.occurrences.size(); ++i)
            rebuilt += ":" + p.occurrences[i] + p.texts[i + 1];
        EXPECT_EQ(rebuilt, QString::fromUtf8(c.sql));
    }
}
