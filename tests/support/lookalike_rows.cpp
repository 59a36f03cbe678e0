/*
 * Sets up, edits and checks the two-row look table used to prove that an edit or delete reaches
 * exactly the intended row. CreateLookalikeTable fills it, ChangeSecondLookalike acts through a
 * ClientDataSet, and ExpectedLookalikes is compared with LookalikeTableLines.
 */
#include "tests/support/lookalike_rows.h"

#include "platform/db/connection.h"

#include <gtest/gtest.h>

void CreateLookalikeTable(Connection& c, const LookalikeRows& rows, const QString& extraColumns) {
    c.Execute("drop table if exists look");
    c.Execute("create table look (" + (extraColumns.isEmpty() ? QString() : extraColumns + ", ") +
              "v varchar(20), n int) engine=MyISAM");
    // kept goes in first and changed second, so row order in the result matches
    // ExpectedLookalikes; Literal quotes each value for the session.
    for (const QString& value : {rows.kept, rows.changed})
        c.ExecuteBytes("insert into look (v, n) values (" + c.Literal(DbValue(value)) + ", 1)");
}

void ChangeSecondLookalike(ClientDataSet& ds, const LookalikeRows& rows, bool remove) {
    // On a failed Locate the ASSERT returns from this function at once, so nothing is edited or
    // deleted.
    ASSERT_TRUE(ds.Locate(QStringLiteral("v"), {DbValue(rows.changed)}));
    if (remove) {
        ds.Delete();
        return;
    }
    ds.Edit();
    ds.FieldByName(QStringLiteral("n")).SetValue(2);
    ds.Post();
}

QStringList ExpectedLookalikes(const LookalikeRows& rows, bool removed) {
    QStringList lines{rows.kept + "|1"};
    if (!removed)
        lines.append(rows.changed + "|2");
    return lines;
}

QStringList LookalikeTableLines(Connection& c) {
    QStringList lines;
    for (const Row& row : c.Open(LookalikeSelect).rows)
        lines.append(row.at(0).toString() + "|" + row.at(1).toString());
    return lines;
}
