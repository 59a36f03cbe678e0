/*
 * Searches, opens and deletes other documents: the zev_other index rows and their page rows in a
 * named monthly table, both keyed by other_id. Search builds LIKE patterns escaped with '!', or
 * matches a day when both search texts are empty. Opening and deleting bind other_id through one
 * helper and quote the table name through the query's connection.
 */
#include "archive/other_viewer_data.h"

#include "core/data_routines.h"
#include "core/monthly_tables.h"
#include "platform/db/query.h"

namespace {

QString quoted(const Query& query, const QString& table) {
    // The table name is quoted by the query's own connection, since it cannot be bound as a
    // parameter.
    return QString::fromLatin1(query.GetConnection()->QuoteIdentifier(table));
}

void open(Query& query, const QString& sql, const QString& otherId) {
    query.SetSql(sql);
    query.SetParam(QStringLiteral("other_id"), otherId);
    query.Open();
}

} // namespace

QString ContainsPattern(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        // '!' is also escaped, so a literal '!' survives; "50%_a!" gives "%50!%!_a!!%".
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return QStringLiteral("%") + escaped + QStringLiteral("%");
}

DataPacket FindOtherDocuments(const QString& title, const QString& number, const QDate& day) {
    // With no title and no number, the search falls back to the rows updated or input on the day,
    // passed as yyyy-MM-dd text.
    if (title.isEmpty() && number.isEmpty())
        return ArchiveGetDataSet(QStringLiteral("select * from zev_other where date_update = :day or "
                                                "date_input = :day order by other_type, document_title"),
                                 {day.toString(QStringLiteral("yyyy-MM-dd"))});
    // The other_id > 0 clause gives the optional "and" clauses a base to follow, and it leaves out
    // rows whose id is not positive.
    QString sql = QStringLiteral("select * from zev_other where other_id > 0");
    ParamValues values;
    if (!title.isEmpty()) {
        sql += QStringLiteral(" and document_title like :title escape '!'");
        values.append(ContainsPattern(title));
    }
    if (!number.isEmpty()) {
        sql += QStringLiteral(" and document_id like :number escape '!'");
        values.append(ContainsPattern(number));
    }
    return ArchiveGetDataSet(sql + QStringLiteral(" order by other_type, document_title"), values);
}

void OpenOtherDocument(Query& query, const QString& table, const QString& otherId) {
    open(query,
         QStringLiteral("select * from ") + quoted(query, table) +
             QStringLiteral(" where other_id = :other_id order by other_year_month_id"),
         otherId);
}

void DeleteOtherDocument(Query& otherQuery, Query& deleteQuery, const QString& table,
                         const QString& otherId) {
    open(otherQuery, QStringLiteral("select other_id from zev_other where other_id = :other_id"), otherId);
    // Eof is read before Close, and the query is then free to be reused for the final delete.
    const bool found = !otherQuery.Eof();
    otherQuery.Close();
    if (!found)
        return;
    // An empty or missing table skips the page delete, but the zev_other row is still deleted
    // below.
    if (!table.isEmpty() && MonthlyTableExists(table)) {
        open(deleteQuery,
             QStringLiteral("select other_year_month_id from ") + quoted(deleteQuery, table) +
                 QStringLiteral(" where other_id = :other_id"),
             otherId);
        // Only the first row returned is deleted; any other page rows of the same other_id stay in
        // the table.
        const DbValue first =
            deleteQuery.Eof() ? DbValue() : deleteQuery.FieldByName(QStringLiteral("other_year_month_id"));
        deleteQuery.Close();
        if (!first.isEmpty()) {
            deleteQuery.SetSql(QStringLiteral("delete from ") + quoted(deleteQuery, table) +
                               QStringLiteral(" where other_year_month_id = :key"));
            deleteQuery.SetParam(QStringLiteral("key"), first);
            deleteQuery.ExecSql();
        }
    }
    // The index row is deleted last, after its page row.
    otherQuery.SetSql(QStringLiteral("delete from zev_other where other_id = :other_id"));
    otherQuery.SetParam(QStringLiteral("other_id"), otherId);
    otherQuery.ExecSql();
}
