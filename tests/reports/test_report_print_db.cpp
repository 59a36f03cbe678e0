/*
 * Checks, against the fixture's database, the two steps behind printing a stored template. Loading
 * copies the template's layout, SQL, script and form into four exchange files in the temporary
 * folder, plus a copy of each prefixed with "o". A failed load removes the plain files. Binding
 * puts operator values into the SQL at each parameter's offset and length, and running then sends
 * the result, preamble statements included, without any value changing the statement or the table.
 */
#include "core/report_printing.h"
#include "platform/os/app_paths.h"
#include "platform/os/host_info.h"
#include "platform/report/report_template_file.h"
#include "reports/report_exchange_files.h"
#include "reports/report_print_routines.h"
#include "reports/report_print_run.h"
#include "reports/report_template_loaders.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QImageReader>

namespace {

// Kept in the same order as the expected contents below: layout, SQL, script, form.
const QStringList kExchangeFiles = {"Rodiro-Report.RTM", "Rodiro-Report.SQL", "Rodiro-Script.pas",
                                    "Rodiro-Script.dfm"};

QString Temp(const QString& name) { return GetTempFolder() + name; }

QStringList Ans(const DataPacket& packet) {
    QStringList ans;
    for (const Row& row : packet.rows)
        ans.append(row[0].toString());
    return ans;
}

} // namespace

class ReportLoaders : public ReportPrintDbTest {};

TEST_F(ReportLoaders, WriteTheColumnsByteForByteAndLeaveNoEarlierFile) {
    // The fields are name, SQL, parameter list (empty here), layout, script and form. Every text
    // uses CRLF line ends, which must come back unchanged.
    StoredTemplate t{"A",
                     QStringLiteral("select an\r\nfrom ipt -- ผู้ป่วยใน\r\n"),
                     "",
                     AnListLayout(),
                     QStringLiteral("program x;\r\nbegin\r\nend."),
                     QStringLiteral("object F: TForm\r\nend")};
    AddTemplate(t);
    // A stale file with an exchange-style name, which the load is expected to delete.
    touch(Temp("Rodiro-Script.SQL"));
    ASSERT_TRUE(LoadTemplateToTempFiles(DataStore::Hospital, "A"));
    EXPECT_FALSE(QFile::exists(Temp("Rodiro-Script.SQL")));
    // The layout is expected exactly as SaveReportTemplate writes it, and the other texts byte for
    // byte. The SQL's non-ASCII comment must come out as exactly the listed bytes.
    const QList<QByteArray> expected = {SaveReportTemplate(t.layout),
                                        "select an\r\nfrom ipt -- \xBC\xD9\xE9\xBB\xE8\xC7\xC2\xE3\xB9\r\n",
                                        "program x;\r\nbegin\r\nend.", "object F: TForm\r\nend"};
    for (int i = 0; i < kExchangeFiles.size(); ++i) {
        EXPECT_EQ(readAll(Temp(kExchangeFiles[i])), expected[i]) << kExchangeFiles[i].toStdString();
        EXPECT_EQ(readAll(Temp("o" + kExchangeFiles[i])), expected[i]) << kExchangeFiles[i].toStdString();
    }
    EXPECT_FALSE(DataModule().fcds.Active());

    // a missing row, and then a database error, leave none of the earlier files
    for (const bool fails : {false, true}) {
        ASSERT_TRUE(LoadTemplateToTempFiles(DataStore::Hospital, "A"));
        if (fails) {
            dm->DSDBConnection->Execute("drop table reporttemplate");
            EXPECT_ANY_THROW(HisLoadReportTemplate("A"));
        } else {
            EXPECT_FALSE(LoadTemplateToTempFiles(DataStore::Hospital, "no such"));
        }
        for (const QString& file : kExchangeFiles) {
            EXPECT_FALSE(QFile::exists(Temp(file))) << file.toStdString();
            EXPECT_EQ(QFile::exists(Temp("o" + file)), fails) << file.toStdString();
        }
    }
}

class ReportStatementsDb : public ReportPrintDbTest {};

TEST_F(ReportStatementsDb, ValuesAreBoundAndThePreambleRunsFirst) {
    AddAdmissions(3);
    const QString sql =
        QStringLiteral("select an from ipt where an = \"670000001\" or an in (0) order by an limit 10");
    // Each entry is name, offset, length and default, with offsets looked up in the SQL text. An
    // empty value keeps the template's own text: the last two cases differ only in limit, 1
    // against the kept 10.
    const QList<ReportParamEntry> entries = {{"AN", int(sql.indexOf("670000001")), 9, "670000001"},
                                             {"list", int(sql.indexOf("0)")), 1, "0"},
                                             {"limit", int(sql.indexOf("10")), 2, "10"}};
    const struct {
        QStringList values;
        QStringList ans;
    } cases[] = {
        {{"670000002", "", ""}, {"670000002"}},
        {{"x' or '1'='1", "", ""}, {}},
        {{"x\"; DROP TABLE ipt;\r\n--", "", ""}, {}},
        {{"67000000\\", "", ""}, {}},
        {{"", "670000001, 670000003", "1"}, {"670000001"}},
        {{"", "670000001,670000003", ""}, {"670000001", "670000003"}},
    };
    // Values carrying quotes, a statement separator or a trailing backslash reach the server as
    // one text and match no admission.
    for (const auto& c : cases) {
        QStringList sent;
        // The lambda runs at once, so the rows and the texts sent are taken from the same run.
        const QStringList ans = Ans([&] {
            DataPacket packet;
            sent = Sent([&] {
                packet = RunReportStatements(DataStore::Hospital, BindReportValues(sql, entries, c.values));
            });
            return packet;
        }());
        EXPECT_EQ(ans, c.ans) << c.values.join('|').toStdString();
        // The injected statement never appears in any text sent, and the final count shows that
        // ipt kept its three rows.
        EXPECT_FALSE(sent.join(' ').contains("DROP TABLE ipt;\r\n")) << sent.join('\n').toStdString();
    }
    EXPECT_EQ(dm->DSDBConnection->Open("select count(*) from ipt").rows[0][0].toInt(), 3);

    const QString preamble =
        QStringLiteral("drop table if exists tmp_an;\r\ncreate temporary table tmp_an select an "
                       "from ipt where an > \"670000001\";\r\nselect an from tmp_an order by an");
    const QStringList sent = Sent([&] {
        EXPECT_EQ(Ans(RunReportStatements(DataStore::Hospital, BindReportValues(preamble, {}, {}))),
                  QStringList({"670000002", "670000003"}));
    });
    // The first text sent is the preamble's drop, so the statements before the final select run
    // first, and the select's rows are what is returned.
    ASSERT_GE(sent.size(), 3);
    EXPECT_TRUE(sent[0].startsWith("drop table if exists tmp_an;")) << sent[0].toStdString();
}

TEST_F(ReportStatementsDb, EachTextOfATypedListReachesTheServerAsAValue) {
    AddAdmissions(3);
    const QString sql =
        QStringLiteral("select an from ipt where an in (\"670000001\",\"670000002\") order by an");
    // One entry covers the whole quoted list: 23 characters, made of two quoted numbers of 11 plus
    // the comma. Its default is empty.
    const QList<ReportParamEntry> entries = {
        {"ANs", int(sql.indexOf("\"670000001\"")), int(QString("\"670000001\",\"670000002\"").size()), ""}};
    const struct {
        const char* value;
        QStringList ans;
    } cases[] = {
        {"'670000003'", {"670000003"}},
        {"'670000001', \"670000003\"", {"670000001", "670000003"}},
        {"'670000002'' or ''1''=''1','x\\\\', '670000003'", {"670000003"}},
        {"'670000001\\') or (\\'1\\'=\\'1'", {}},
        {"", {"670000001", "670000002"}},
    };
    // Each quoted text, single or double quoted, is one value. Doubled quotes and backslashes stay
    // inside it, so the third case matches only 670000003 and the fourth matches nothing. An empty
    // value keeps the template's list.
    for (const auto& c : cases)
        EXPECT_EQ(Ans(RunReportStatements(DataStore::Hospital,
                                          BindReportValues(sql, entries, {QString::fromUtf8(c.value)}))),
                  c.ans)
            << c.value;
    // Text left outside any quotes is refused while binding, before anything runs.
    for (const char* refused : {"'670000001') or ('1'='1", "'670000001'); delete from ipt; -- "})
        EXPECT_THROW(BindReportValues(sql, entries, {QString::fromUtf8(refused)}), ReportValueRefused);
    EXPECT_EQ(dm->DSDBConnection->Open("select count(*) from ipt").rows[0][0].toInt(), 3);
}
