/*
 * Runs the two statements of the patient finder against real archive and hospital sessions. The
 * card-number lookup on the hospital tables yields HNs, which are then passed to the archive's
 * name and HN search. Because the session has no binding, parameters are written in as quoted
 * literals before sending. Each case compares the "hn|name|hn" lines returned, in order.
 */
#include "core/patient_search_sql.h"
#include "core/schema_sql.h"
#include "tests/core/archive_schema_fixture.h"
#include "tests/support/hospital_tables.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2021, 1, 31); // Buddhist year 2564: prefixes 64 down to 45

// The statement with each parameter written as a quoted literal, as the test session has no binding.
QString withLiterals(const SqlStatement& statement) {
    QString sql = statement.sql;
    static const QRegularExpression parameter(QStringLiteral(":(\\w+)"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = parameter.match(sql, from)).hasMatch()) {
        QString literal;
        for (const SqlBinding& b : statement.values)
            if (b.name == m.captured(1))
                literal = "'" + QString(b.value).replace("\\", "\\\\").replace("'", "''") + "'";
        // A parameter with no binding fails the test and is replaced by nothing.
        EXPECT_FALSE(literal.isEmpty()) << m.captured(1).toStdString();
        sql.replace(m.capturedStart(), m.capturedLength(), literal);
        // Scanning resumes after the inserted literal, so a colon inside a value is never taken
        // for another parameter.
        from = m.capturedStart() + literal.size();
    }
    return sql;
}

class PatientSearchDb : public testing::Test {
protected:
    void SetUp() override {
        TestSession& a = archive.session();
        CreateArchive(a);
        RunSqlScript(a, ExpectedTablesScript());
        // Patients 6 to 8 put "%" and "_" in fname, so a wildcard the user typed can be told apart
        // from a literal one.
        a.execute(
            "insert into zev_patient (patient_id, hn, fname, lname) values "
            "(1, '000123', 'สมชาย', 'ขยัน'), (2, '640123', 'สมชาย', 'กล้า'), (3, '450123', 'สมศรี', 'กล้า'),"
            "(4, '440123', 'สมหญิง', 'กล้า'), (5, '123456', 'บุญมี', 'ใจดี'), (6, '900001', '100%', 'x'),"
            "(7, '900002', '1000', 'y'), (8, '900003', '1_0', 'z'), (9, '630777', 'อนันต์', 'ศรีสุข')");
        TestSession& h = hospital.session();
        CreateHospitalTables(h.connection());
        // The first card number is stored with dashes; the cases look it up as a typed number
        // without them.
        h.execute("insert into ptcardno values ('630777', '1-1017-00230-07-4', '01'), "
                  "('900001', '9999999999999', '01')");
    }

    // Both steps, as the finder runs them.
    QStringList search(const QString& typed) {
        QStringList cardHns;
        // The card step runs only when PatientCardNumberStatement gives a statement. Its first
        // column becomes the HN list passed to the archive search, here with HN length 6.
        if (const auto card = PatientCardNumberStatement(typed, true))
            for (const QVariantList& row : hospital.session().query(withLiterals(*card)).rows)
                cardHns.append(row.value(0).toString());
        return archive.session().lines(withLiterals(PatientSearchStatement(typed, 6, kToday, cardHns)));
    }

    TestDatabase archive;
    TestDatabase hospital{"his"};
};

} // namespace

TEST_F(PatientSearchDb, FindsThePatientsInNameOrder) {
    struct Case {
        const char* typed;
        QStringList rows;
    };
    // "123" matches 000123, and with year prefixes 640123 and 450123. It does not match 440123, as
    // 44 lies outside the prefixes kToday allows, nor 123456. Rows are sorted by first then last
    // name. "100%" and "1_0" match only those literal names, not 1000. The stored card
    // 9999999999999 finds 900001 through the hospital table.
    const Case cases[] = {
        {"123", {"640123|สมชาย  กล้า|640123", "000123|สมชาย  ขยัน|000123", "450123|สมศรี  กล้า|450123"}},
        {"123456", {"123456|บุญมี  ใจดี|123456"}},
        {"สมชาย ข", {"000123|สมชาย  ขยัน|000123"}},
        {" กล้า", {"640123|สมชาย  กล้า|640123", "450123|สมศรี  กล้า|450123", "440123|สมหญิง  กล้า|440123"}},
        {"100%", {"900001|100%  x|900001"}},
        {"1_0", {"900003|1_0  z|900003"}},
        {"a' or '1'='1", {}},
        {"", {}},
        {"1101700230074", {"630777|อนันต์  ศรีสุข|630777"}},
        {"1101700230075", {}},
        {"9999999999999", {"900001|100%  x|900001"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.typed)), c.rows) << c.typed;
}
