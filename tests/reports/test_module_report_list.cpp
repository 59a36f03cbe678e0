// The report list of the general documents over the archive store's templates.
#include "core/screen_names.h"
#include "core/zev_dsdmu.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal_screens.h"
#include "reports/ReportPrintU.h"
#include "reports/report_exchange_files.h"
#include "reports/zev_custom_report_u.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"

#include <QFile>
#include <QTest>

#include <stdexcept>

namespace {

class ModuleReportListDb : public ReportPrintDbTest {
protected:
    void SetUp() override {
        ReportPrintDbTest::SetUp();
        // Message boxes are answered by the dialog recorder, so tests can read their texts through
        // Dialogs().texts().
        Dialogs().acceptMessages();
    }
    void TearDown() override {
        // CurrentUserTypeId is global, so it is cleared here so that a user type set in one test
        // does not carry into the next.
        CurrentUserTypeId.clear();
        ReportPrintDbTest::TearDown();
    }
    void AddArchiveTemplate(const QString& name, const QString& module) const {
        // Every template gets the SQL "select 1 as an" and the an-list layout; only the name and
        // module differ.
        StoredTemplate stored{name, QStringLiteral("select 1 as an"), QString(), AnListLayout()};
        stored.module = module;
        AddTemplate(stored);
    }
    // The form shown, its list fetched.
    std::unique_ptr<Tzev_custom_report_f> ShownList() {
        auto form = std::make_unique<Tzev_custom_report_f>();
        form->show();
        return form;
    }
    static QStringList Names(Tzev_custom_report_f& form) {
        // Each row is read as its first three columns joined by "/", e.g. "a report/zev/".
        QStringList names;
        for (int row = 0; row < form.cxGrid1->Model()->rowCount(); ++row)
            names.append(form.cxGrid1->Model()->DisplayText(row, 0) + u'/' +
                         form.cxGrid1->Model()->DisplayText(row, 1) + u'/' +
                         form.cxGrid1->Model()->DisplayText(row, 2));
        return names;
    }
    void UseDesignerStandIn() {
        // The archive designer screen is replaced by an empty QDialog named
        // ReportDesignForm_other, so clicking the design button opens a dialog that the modal
        // script can recognise and close.
        RegisterScreen(ScreenName::ArchiveReportDesigner, [](QWidget* parent) {
            auto designer = std::make_unique<QDialog>(parent);
            designer->setObjectName(QStringLiteral("ReportDesignForm_other"));
            return designer;
        });
    }
};

// The five files the print button must delete; ScriptSql is not among them, and the print test
// expects it to remain.
const char* const kExchangeFiles[] = {ExchangeFile::Params, ExchangeFile::Template, ExchangeFile::Sql,
                                      ExchangeFile::ScriptForm, ExchangeFile::Script};

} // namespace

TEST_F(ModuleReportListDb, TheFormAsItIsLaidOut) {
    Tzev_custom_report_f form;
    EXPECT_EQ(form.windowTitle(), "zev_custom_report_f");
    EXPECT_EQ(form.size(), QSize(547, 451));
    EXPECT_EQ(form.JvNavPanelHeader1->text(), "Print Report");
    EXPECT_EQ(form.cxPageControl1->count(), 1);
    EXPECT_EQ(form.cxPageControl1->tabText(0), "รายงานเอกสารทั่วไป");
    EXPECT_EQ(form.cxButton1->text(), "พิมพ์รายงาน");
    EXPECT_EQ(form.cxButton3->text(), "ออกแบบรายงาน");
    EXPECT_EQ(form.cxButton2->text(), "ยกเลิก");
    EXPECT_EQ(form.Panel1->height(), 51);
    QStringList columns;
    for (const GridColumn& c : form.cxGrid1->Columns())
        columns.append(c.name + u':' + QString::number(c.width));
    EXPECT_EQ(columns, QStringList({"cxGrid1DBTableView1name:346", "cxGrid1DBTableView1module:51",
                                    "cxGrid1DBTableView1last_update:64"}));
}

// Only templates whose module is exactly "zev" are listed: "zev like name" and "zevx" sit in
// module "zev2", and "c other" in "ipd". The footer shows the number of rows listed.
TEST_F(ModuleReportListDb, ListsTheZevTemplatesInNameOrderWithTheirCount) {
    struct Case {
        QStringList zev;
        QStringList others;
        QStringList shown;
    } cases[] = {
        {{}, {"zev like name"}, {}},
        {{"b report", "a report"}, {"c other", "zevx"}, {"a report/zev/", "b report/zev/"}},
    };
    for (const Case& c : cases) {
        // The table is cleared for each case, so rows from the first case do not add to the second
        // case's count.
        archive->Execute("delete from reporttemplate");
        for (const QString& name : c.zev)
            AddArchiveTemplate(name, "zev");
        for (const QString& name : c.others)
            AddArchiveTemplate(name, name.startsWith(u'z') ? "zev2" : "ipd");
        auto form = ShownList();
        EXPECT_EQ(Names(*form), c.shown);
        EXPECT_EQ(form->cxGrid1->FooterText(), QString::number(c.shown.size()));
    }
}

TEST_F(ModuleReportListDb, PrintWithoutARowDoesNothing) {
    // The Sql file must remain, because with no row selected the print button returns before it
    // deletes any file or opens a screen.
    QFile(ExchangeFilePath(ExchangeFile::Sql)).open(QIODevice::WriteOnly);
    auto form = ShownList();
    QTest::mouseClick(form->cxButton1, Qt::LeftButton);
    EXPECT_TRUE(Modals().opened().isEmpty());
    EXPECT_TRUE(QFile::exists(ExchangeFilePath(ExchangeFile::Sql)));
}

TEST_F(ModuleReportListDb, PrintDeletesTheFiveExchangeFilesBeforeTheTemplateIsPrepared) {
    AddArchiveTemplate("a report", "zev");
    AddArchiveTemplate("b report", "zev");
    for (const char* name : kExchangeFiles)
        QFile(ExchangeFilePath(name)).open(QIODevice::WriteOnly);
    QFile(ExchangeFilePath(ExchangeFile::ScriptSql)).open(QIODevice::WriteOnly);
    auto form = ShownList();
    // Row 1 is "b report", since the list is in name order.
    form->cxGrid1->View()->setCurrentIndex(form->cxGrid1->Model()->index(1, 0));
    Modals().expect("TReportPrintForm", [](QDialog& screen) {
        EXPECT_EQ(static_cast<TReportPrintForm&>(screen).ReportNameEdit->text(), "b report");
        for (const char* name : kExchangeFiles)
            EXPECT_FALSE(QFile::exists(ExchangeFilePath(name))) << name;
        return int(mrCancel);
    });
    // Sent collects the statements sent while the button is clicked; none of them may contain
    // "module=", so printing does not fetch the list again.
    const QStringList sent = Sent([&] { QTest::mouseClick(form->cxButton1, Qt::LeftButton); });
    EXPECT_TRUE(QFile::exists(ExchangeFilePath(ExchangeFile::ScriptSql)));
    EXPECT_FALSE(sent.join('\n').contains("module=")) << "the list is not fetched after a print";
}

// Both an empty user type and type "2" are refused: the message must be "Access denied", a \r and
// the type name, with no statement sent and no screen opened.
TEST_F(ModuleReportListDb, DesignIsRefusedToOtherUsersWithoutANewFetch) {
    UseDesignerStandIn();
    for (const char* type : {"", "2"}) {
        CurrentUserTypeId = QString::fromLatin1(type);
        CurrentUserTypeName = QStringLiteral("ผู้ใช้");
        auto form = ShownList();
        Dialogs().clear();
        const QStringList sent = Sent([&] { QTest::mouseClick(form->cxButton3, Qt::LeftButton); });
        EXPECT_EQ(Dialogs().texts(), QStringList({"Access denied\rผู้ใช้"})) << type;
        EXPECT_TRUE(sent.isEmpty()) << sent.join('\n').toStdString();
        EXPECT_TRUE(Modals().opened().isEmpty());
    }
}

// User type "1" may design. The list is fetched again after each close of the designer, also when
// the designer throws: the template saved just before the throw must appear, and the exception
// text must be shown as a message.
TEST_F(ModuleReportListDb, TheListIsFetchedAgainWhenTheDesignerCloses) {
    UseDesignerStandIn();
    CurrentUserTypeId = QStringLiteral("1");
    struct Case {
        const char* saved;
        bool fails;
    } cases[] = {{"new report", false}, {"another report", true}};
    auto form = ShownList();
    QStringList expected;
    for (const Case& c : cases) {
        Modals().expect("QDialog", [this, &c](QDialog& screen) {
            EXPECT_EQ(screen.objectName(), "ReportDesignForm_other");
            AddArchiveTemplate(QString::fromLatin1(c.saved), "zev");
            if (c.fails)
                throw std::runtime_error("designer failed");
            return int(mrCancel);
        });
        Dialogs().clear();
        QTest::mouseClick(form->cxButton3, Qt::LeftButton);
        expected.append(QString::fromLatin1(c.saved) + "/zev/");
        // The expected rows grow and are kept in name order; after both cases they are "another
        // report/zev/" and "new report/zev/".
        expected.sort();
        EXPECT_EQ(Names(*form), expected) << c.saved;
        EXPECT_EQ(Dialogs().texts(), c.fails ? QStringList({"designer failed"}) : QStringList()) << c.saved;
    }
}

TEST_F(ModuleReportListDb, CancelClosesTheForm) {
    auto form = ShownList();
    // Cancel must hide the form and leave mrCancel as its result.
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(mrCancel));
}
