/*
 * Checks BuildIpdAdmissionStatements twice: once through the SQL text and bindings it builds, and
 * once through the rows those statements return from throw-away server databases. An empty search
 * lists the admissions discharged on the given date. Any other search, even a single blank,
 * becomes an AN prefix match in which %, _ and ! are escaped with '!'. In every case here the
 * filed statement is keyed only by the discharge date.
 */
#include "capture/ipd_admission_list.h"
#include "platform/db/query.h"
#include "tests/support/hospital_tables.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Search text, the expected tail of the admissions SQL, and the name and value of its single
// binding.
struct AdmissionCase {
    const char* search;
    const char* where;
    const char* param;
    const char* value;
};

// A throw-away database of the primary test server.
class Database {
public:
    // Drops any leftover database of the same name before creating it, so a database left behind
    // by an earlier run does not make create fail.
    explicit Database(const QString& suffix) : name_(TestDatabaseName(suffix)) {
        UseTestServer(session_, QString());
        session_.Connect();
        exec("drop database if exists " + name_);
        exec("create database " + name_);
        exec("use " + name_);
    }
    // Catches errors because a throwing destructor would end the test program; a failed drop is
    // reported as a test failure instead.
    ~Database() {
        try {
            exec("drop database if exists " + name_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }

    void exec(const QString& sql) { session_.Execute(sql); }
    Connection& session() { return session_; }

    // The first column of every row.
    QStringList column(const SqlStatement& statement) {
        Query query(&session_);
        query.SetSql(statement.sql);
        for (const SqlBinding& binding : statement.values)
            query.SetParam(binding.name, binding.value);
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next())
            values.append(query.Field(0).toString());
        return values;
    }

private:
    Connection session_{QStringLiteral("test")};
    QString name_;
};

} // namespace

// Worked examples: "67%0_1" binds "67!%0!_1%", because each % and _ gets a '!' before it and a
// trailing % is added. "a!b" binds "a!!b%", because the escape character itself is doubled. " "
// binds " %", so a blank search is not taken as empty.
TEST(IpdAdmissionList, Statements) {
    const AdmissionCase cases[] = {
        {"", "where o.dchdate = :dchdate order by o.an desc", "dchdate", "2024-03-05"},
        {"6700", "where o.an like :an_prefix escape '!' order by o.an desc", "an_prefix", "6700%"},
        {"67%0_1", "where o.an like :an_prefix escape '!' order by o.an desc", "an_prefix", "67!%0!_1%"},
        {"a!b", "where o.an like :an_prefix escape '!' order by o.an desc", "an_prefix", "a!!b%"},
        {" ", "where o.an like :an_prefix escape '!' order by o.an desc", "an_prefix", " %"},
    };
    for (const AdmissionCase& c : cases) {
        const IpdAdmissionStatements s = BuildIpdAdmissionStatements(c.search, QDate(2024, 3, 5));
        EXPECT_TRUE(s.admissions.sql.startsWith("select o.an, o.hn, p.pname, p.fname, p.lname, "
                                                "concat(p.pname, p.fname, ' ', p.lname) as ptname, "))
            << c.search;
        EXPECT_TRUE(s.admissions.sql.contains("from ipt o left join patient p on p.hn = o.hn "));
        EXPECT_TRUE(s.admissions.sql.endsWith(c.where)) << s.admissions.sql.toStdString();
        EXPECT_EQ(s.admissions.values, QList<SqlBinding>({{c.param, c.value}})) << c.search;
        EXPECT_EQ(s.filed.sql,
                  "select an from zev_visit_ipd where dchdate = :dchdate group by an order by an desc");
        EXPECT_EQ(s.filed.values, QList<SqlBinding>({{"dchdate", "2024-03-05"}}));
    }
}

// On 5 March, the empty search gives 670000002 and 670000001 in descending order. "67%" matches
// only 67%000004 because the % is literal. "67" lists all six in byte order descending, including
// 671000006, which has no patient row; the left join keeps it. In the archive, the two rows of
// 670000002 on that date group into one.
TEST(IpdAdmissionList, RunsOnTheServers) {
    Database hospital("his");
    CreateHospitalTables(hospital.session());
    hospital.exec(
        "insert into ipt (an, hn, dchdate, spclty) values ('670000001', '1', '2024-03-05', '01'), "
        "('670000002', '2', "
        "'2024-03-05', '02'), ('670000003', '1', '2024-03-06', '01'), ('67%000004', '3', "
        "'2024-01-01', '03'), ('67_000005', '3', '2024-01-01', '03'), ('671000006', '4', NULL, '01')");
    hospital.exec("insert into patient (hn, pname, fname, lname, admit, hospital_department_id) values ('1', "
                  "'Mr.', 'Somchai', 'Dee', 'Y', 7), "
                  "('2', 'Ms.', 'Suda', 'Jai', 'Y', 7), ('3', 'Mr.', 'Chai', 'Kla', 'Y', 7)");
    Database archive("zev");
    archive.exec(
        "create table zev_visit_ipd (visit_ipd_id int(20) NOT NULL, an varchar(30) NOT NULL, "
        "hn varchar(20) NOT NULL, category_id varchar(5), dchdate date, primary key (visit_ipd_id))");
    archive.exec("insert into zev_visit_ipd values (1, '670000002', '2', '01', '2024-03-05'), "
                 "(2, '670000002', '2', '02', '2024-03-05'), (3, '670000003', '1', '01', '2024-03-06'), "
                 "(4, '670000001', '1', '01', '2024-03-04')");
    const struct {
        const char* search;
        QStringList ans;
    } cases[] = {
        {"", {"670000002", "670000001"}},
        {"67", {"67_000005", "671000006", "670000003", "670000002", "670000001", "67%000004"}},
        {"67%", {"67%000004"}},
        {"67_", {"67_000005"}},
        {"6700", {"670000003", "670000002", "670000001"}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        const IpdAdmissionStatements s = BuildIpdAdmissionStatements(c.search, QDate(2024, 3, 5));
        EXPECT_EQ(hospital.column(s.admissions).join(' ').toStdString(), c.ans.join(' ').toStdString())
            << c.search;
        EXPECT_EQ(archive.column(s.filed).join(' ').toStdString(), "670000002") << c.search;
    }
}
