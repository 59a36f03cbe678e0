/*
 * GoogleTest suite that drives the report designer form through its wizard pages against a test
 * database, using the ReportDesigner fixture built on ReportPrintDbTest. Helpers open forms that
 * the fixture owns until TearDown, move from page 0 to 3 with NextBtn, pick rows in the system
 * list, and mark parameters in the SQL editor. Modal windows and message boxes are scripted
 * through Modals() and Dialogs(). Each expectation or answer must be registered before the click
 * that raises the dialog, because that dialog runs modally inside the click. Tests then check the
 * widgets, the exchange files on disk, and the rows of reporttemplate and reporttemplate_history
 * read back with ClientRows.
 */
#include "core/PickupDialogU.h"
#include "core/screen_names.h"
#include "platform/os/app_paths.h"
#include "platform/report/report_design_canvas.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_template_file.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/line_number_editor.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/status_panels.h"
#include "reports/RBuilderDMU.h"
#include "reports/ReportDesignU.h"
#include "reports/designer_sql_editor.h"
#include "reports/report_design_lists.h"
#include "reports/report_exchange_files.h"
#include "reports/sql_dialect_rewrite.h"
#include "tests/core/dialog_driver.h"
#include "tests/platform/report/report_fixtures.h"
#include "tests/reports/report_print_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"
#include "tests/support/widget_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

namespace {

// Stored SQL whose two quoted dates start at offsets 33 and 50 with length 10, which is where the
// marks "33-10" and "50-10" used below come from; the whole text is 61 characters.
const QString kDates = QStringLiteral("select * from t where d between \"2021-01-01\" and \"2021-01-31\"");

// The names of the list's rows; the list stays on its row, the one its grid highlights.
QStringList Names(ClientDataSet& list) {
    QStringList names;
    // The loop below moves the list's cursor, so the row the grid highlights is saved first and
    // restored afterwards.
    const int position = list.Position();
    for (list.First(); !list.Eof(); list.Next())
        names.append(list.FieldByName("name").AsString());
    // An empty list has no row to go back to, so the move is skipped there.
    if (!list.IsEmpty())
        list.MoveTo(position);
    return names;
}

// One string per parameter row, made of the first three columns joined by "|", e.g.
// "From|33-10|2021-01-01" for caption, place-length and value.
QStringList Rows(const QTreeWidget& view) {
    QStringList rows;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = view.topLevelItem(i);
        rows.append(row->text(0) + "|" + row->text(1) + "|" + row->text(2));
    }
    return rows;
}

// Selects the text of the editor from its first occurrence of `text`.
void Select(DesignerSqlEditor& editor, const QString& text) {
    QTextCursor cursor(editor.document());
    const int start = int(editor.toPlainText().indexOf(text));
    // ASSERT in a void helper only returns from the helper; the calling test goes on and records
    // the failure.
    ASSERT_GE(start, 0) << text.toStdString();
    cursor.setPosition(start);
    // KeepAnchor stretches the selection from start to its end, so selectedText() is exactly
    // `text`, as MarkParamBtn expects.
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// Sets the grid's current row directly, without mouse events; ClickRow is the variant that goes
// through the viewport like a user.
void SelectRow(DataGrid& grid, int row) { grid.View()->setCurrentIndex(grid.Model()->index(row, 0)); }

void ClickRow(DataGrid& grid, int row) {
    // Clicks the centre of the row's first cell in the viewport, so the grid's own mouse handling
    // changes the current row.
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {},
                      grid.View()->visualRect(grid.Model()->index(row, 0)).center());
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Selects characters of the SQL editor's first line with the keys.
void SelectByKeys(DesignerSqlEditor& editor, int from, int count) {
    // Ctrl+Home puts the caret at the very start; e.g. from 7 and count 1 on "select 7 as n"
    // selects the "7", which marks as place "7-1".
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < from; ++i)
        QTest::keyClick(&editor, Qt::Key_Right);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
}

QString Md5(const QByteArray& bytes) {
    // Hex digest as text, so it compares directly with the md5(template) column that the queries
    // below return.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

// Test fixture on the print database fixture; it owns each designer form it opens and, when asked,
// a separate archive database.
class ReportDesigner : public ReportPrintDbTest {
protected:
    void SetUp() override {
        ReportPrintDbTest::SetUp();
        // The application paths are initialised after the base set-up, before any test opens a
        // designer or reads exchange file paths.
        InitAppPaths();
    }
    void TearDown() override {
        // The forms, and with them their data modules, are destroyed before the databases and the
        // base fixture are torn down.
        forms.clear();
        // Only tests that called UseOwnArchiveDatabase have a database of their own to drop.
        if (!archiveDatabase.isEmpty())
            archive->Execute("DROP DATABASE IF EXISTS `" + archiveDatabase + "`");
        ReportPrintDbTest::TearDown();
    }
    // The archive connection on a database of its own with the template tables.
    void UseOwnArchiveDatabase() {
        archiveDatabase = TestDatabaseName("arc");
        RecreateTestDatabase(archiveDatabase);
        // The archive connection is closed before it is pointed at the new database and opened
        // again, so the template tables are created there.
        archive->Disconnect();
        UseTestServer(*archive, archiveDatabase);
        archive->Connect();
        CreateTemplateTables(*archive);
    }
    // Adds one archive template row with a fixed trivial query; the parameter values bind in order
    // to :name and :module.
    void AddArchiveTemplate(const QString& name, const QString& module) const {
        Query insert(archive);
        insert.SetSql(
            "insert into reporttemplate (name, module, sqltext) values (:name, :module, 'select 1')");
        insert.SetParamValues({name, module});
        insert.ExecSql();
    }
    // The form is kept in `forms`, so the returned reference stays valid until TearDown; the
    // dynamic_cast throws if the factory returns another dialog type.
    TReportDesignForm& Open(DataStore store = DataStore::Hospital) {
        forms.push_back(CreateReportDesignForm(store, nullptr));
        return dynamic_cast<TReportDesignForm&>(*forms.back());
    }
    // The designer shown, as the user sees it.
    TReportDesignForm& Shown(DataStore store = DataStore::Hospital) {
        TReportDesignForm& form = Open(store);
        form.show();
        // EXPECT rather than ASSERT, because a helper that returns a reference cannot return
        // early.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    // From page "0" of a shown designer to page "2" with the template clicked in the system list.
    void ClickToLoad(TReportDesignForm& form, const QString& name) const {
        Click(form.NextBtn);
        ASSERT_EQ(form.Notebook->currentIndex(), 1);
        // The row is found by name in the system list's data set, which matches the grid order the
        // click relies on.
        const int row = int(Names(form.RBCds).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        ClickRow(*form.DBGrid1, row);
        // The name bar follows the clicked row, which proves the click reached the grid.
        ASSERT_EQ(form.ReportNameEdit->text(), name);
        Click(form.NextBtn);
        ASSERT_EQ(form.Notebook->currentIndex(), 2);
    }
    // The engine's designer opened with "Design" and a label added to its first band with the
    // mouse; returns the layout so designed.
    ReportTemplate DesignALabel(TReportDesignForm& form) const {
        ReportTemplate designed;
        // The handler must be registered before DesignBtn is clicked, since the designer window
        // runs modally inside that click. It adds a label with the toolbar action, places it 10,5
        // px from the first band's origin, and copies the module's layout before accepting.
        Modals().expect("ReportDesignerWindow", [&](QDialog& window) {
            auto& designer = dynamic_cast<ReportDesignerWindow&>(window);
            designer.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&designer));
            auto* bar = designer.findChild<QToolBar*>("DesignerToolBar");
            Click(bar->widgetForAction(designer.findChild<QAction*>("AddLabelAction")));
            ReportDesignCanvas* canvas = designer.canvas();
            QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->bandOrigin(0) + QPoint(10, 5));
            designed = form.Module().ppReport.layout();
            return int(QDialog::Accepted);
        });
        Click(form.DesignBtn);
        // An empty pending list shows that the designer window did open and consumed the handler.
        EXPECT_EQ(Modals().pending(), QStringList());
        return designed;
    }
    // "Save Report" clicked, its confirmation answered Yes and the SQL preview closed.
    void ClickSave(TReportDesignForm& form) const {
        // Yes is queued for the save confirmation, and the SQL preview that follows is closed with
        // OK.
        Dialogs().answer(mrYes);
        Modals().expect("TSQLPreviewForm", [](QDialog&) { return int(mrOk); });
        Click(form.SaveBtn);
        EXPECT_EQ(Modals().pending(), QStringList());
    }
    // Page "2" with the template chosen in the system list.
    TReportDesignForm& Loaded(const QString& name) {
        TReportDesignForm& form = Open();
        // Unlike ClickToLoad, this moves pages with programmatic clicks and row selection on a
        // form that is never shown.
        form.NextBtn->click();
        const int row = int(Names(form.RBCds).indexOf(name));
        // EXPECT keeps the helper returning the form even when the name is missing, so the
        // caller's checks still run.
        EXPECT_GE(row, 0) << name.toStdString();
        SelectRow(*form.DBGrid1, row);
        form.NextBtn->click();
        EXPECT_EQ(form.Notebook->currentIndex(), 2);
        return form;
    }
    void AddSqlTemplate(const QString& name, const QString& sql, const QString& params,
                        const QString& ignore = QStringLiteral("N")) const {
        StoredTemplate t{name, sql, params, AnListLayout()};
        t.ignorePresets = ignore;
        AddTemplate(t);
    }

    // Empty unless UseOwnArchiveDatabase ran; TearDown drops it by this name.
    QString archiveDatabase;
    // Owns every form opened through Open, in the order opened.
    std::vector<std::unique_ptr<QDialog>> forms;
};

TEST_F(ReportDesigner, TheFactoryMakesTheStoresModuleAndFreesItAfterTheForm) {
    UseOwnArchiveDatabase();
    // Each screen name is paired with the global data-module pointer its form is expected to
    // publish: the ordinary designer with RBuilderDM, the archive designer with RBuilderDM_other.
    for (const auto& [name, global] : {std::pair{ScreenName::ReportDesigner, &RBuilderDM},
                                       std::pair{ScreenName::ArchiveReportDesigner, &RBuilderDM_other}}) {
        std::unique_ptr<QDialog> screen = CreateScreen(name, nullptr);
        ASSERT_NE(screen, nullptr);
        auto& form = dynamic_cast<TReportDesignForm&>(*screen);
        EXPECT_EQ(*global, &form.Module());
        {
            // a print while the designer is open has a module of its own, then leaves the designer's
            const ReportDataModuleScope print(*global);
            EXPECT_NE(*global, &form.Module());
        }
        EXPECT_EQ(*global, &form.Module());
        EXPECT_EQ(form.windowTitle(), "Report Designer");
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
        bool moduleAliveWithForm = false;
        // The destroyed signal fires while the form is being torn down, so this records whether
        // the module was still published then.
        QObject::connect(&form, &QObject::destroyed, [&] { moduleAliveWithForm = *global != nullptr; });
        screen.reset();
        EXPECT_TRUE(moduleAliveWithForm);
        // After the form has gone, the global is null again, so nothing else still uses the freed
        // module.
        EXPECT_EQ(*global, nullptr);
    }
    // opened by name, the module lives while the form shows
    Modals().expect("TReportDesignForm", [](QDialog& screen) {
        EXPECT_EQ(&dynamic_cast<TReportDesignForm&>(screen).Module(), RBuilderDM);
        return int(mrCancel);
    });
    EXPECT_EQ(OpenScreen(ScreenName::ReportDesigner), std::optional<int>(mrCancel));
    EXPECT_EQ(RBuilderDM, nullptr);
}

TEST_F(ReportDesigner, TheListsShowTheirNamesAndTheNameBarTheFirstCustomTemplate) {
    for (const char* name :
         {"FORM-Doctor-1", "CUSTOM-IPT-Summary-demo", "CUSTOM-IPT-Summary-demo-2", "CUSTOM-ALL-Admit",
          "CUSTOM-Summary-Admit-x", "CUSTOM-Doctor-OPDCARD-DENTAL-VN", "CUSTOM-Doctor-OPDCARD-DENTAL-VN-2",
          "CUSTOM-Doctor-OPDCARD-DENTAL-VN-1.พยาบาล", "CUSTOM-Another", "Plain"})
        AddSqlTemplate(name, "select 1", "");
    // One custom template moves to module "ward", so the module filter below has something to
    // separate.
    dm->DSDBConnection->Execute("update reporttemplate set module = 'ward' where name = 'CUSTOM-Another'");
    TReportDesignForm& form = Open();
    // Panel5 stays hidden on the start page and appears only on page 1.
    EXPECT_TRUE(form.Panel5->isHidden());
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    EXPECT_EQ(form.DBPickEdit->currentText(), "MySQL");
    form.NextBtn->click();
    EXPECT_EQ(form.Notebook->currentIndex(), 1);
    EXPECT_FALSE(form.Panel5->isHidden());
    // The system list holds seven of the ten names, sorted; the ward-module custom template and
    // the plain one are not among them.
    EXPECT_EQ(Names(form.RBCds),
              QStringList({"CUSTOM-ALL-Admit", "CUSTOM-Doctor-OPDCARD-DENTAL-VN",
                           "CUSTOM-Doctor-OPDCARD-DENTAL-VN-1.พยาบาล", "CUSTOM-IPT-Summary-demo",
                           "CUSTOM-IPT-Summary-demo-2", "CUSTOM-Summary-Admit-x", "FORM-Doctor-1"}));
    const QStringList custom = Names(form.CRBCds);
    // The custom list has eight rows, including the ward template and the "-2" dental template
    // that the system list leaves out.
    EXPECT_EQ(custom.size(), 8);
    EXPECT_TRUE(custom.contains("CUSTOM-Another") && custom.contains("CUSTOM-Doctor-OPDCARD-DENTAL-VN-2"));
    EXPECT_EQ(form.ReportNameEdit->text(), "CUSTOM-ALL-Admit") << "the first custom row";
    EXPECT_EQ(form.ModuleNameEdit->text(), "zev");
    EXPECT_TRUE(form.ModulePickEdit->findText("ward") >= 0 && form.ModulePickEdit->findText("zev") >= 0);

    // Row 6 is the last of the seven system rows; choosing it loads its SQL into a read-only
    // editor and hides Save and Clear.
    SelectRow(*form.DBGrid1, 6);
    EXPECT_EQ(form.ReportNameEdit->text(), "FORM-Doctor-1");
    EXPECT_EQ(form.SynEdit1->toPlainText(), "select 1");
    EXPECT_TRUE(form.SynEdit1->isReadOnly());
    EXPECT_TRUE(form.SaveBtn->isHidden() && form.ClearBtn->isHidden());

    form.ModulePickEdit->setCurrentText("ward");
    // The change handler is called directly after the text is set; the module filter then leaves
    // only the ward template.
    form.ModulePickEditChange();
    EXPECT_EQ(Names(form.CRBCds), QStringList{"CUSTOM-Another"});
    // Typing in the search box narrows the custom list to the names that contain "Summary".
    form.cxTextEdit1->setText("Summary");
    EXPECT_EQ(Names(form.CRBCds), QStringList({"CUSTOM-IPT-Summary-demo", "CUSTOM-IPT-Summary-demo-2",
                                               "CUSTOM-Summary-Admit-x"}));
}

TEST_F(ReportDesigner, TheTwinListsTheArchivesZevTemplates) {
    UseOwnArchiveDatabase();
    // Two zev templates are inserted out of order and a ward one is added, all in the archive
    // database.
    AddArchiveTemplate("b-report", "zev");
    AddArchiveTemplate("a-report", "zev");
    AddArchiveTemplate("c-report", "ward");
    // This template goes into the hospital store and must not show in the archive designer's
    // lists.
    AddSqlTemplate("FORM-Doctor-1", "select 1", "");
    TReportDesignForm& form = Open(DataStore::Archive);
    EXPECT_EQ(form.HeaderTitle->text(), "ออกแบบรายงาน เอกสารอื่นๆ");
    EXPECT_EQ(form.StartTitle->text(), "ระบบออกแบบรายงาน  เอกสารอื่นๆ");
    // The archive designer has a single tab and no module pick list.
    EXPECT_EQ(form.PageControl1->count(), 1);
    EXPECT_EQ(form.ModulePickEdit, nullptr);
    form.NextBtn->click();
    // Both lists show only the archive's zev rows, sorted by name, and the name bar takes the
    // first of them.
    EXPECT_EQ(Names(form.RBCds), QStringList({"a-report", "b-report"}));
    EXPECT_EQ(Names(form.CRBCds), QStringList({"a-report", "b-report"}));
    EXPECT_EQ(form.ReportNameEdit->text(), "a-report");
}

TEST_F(ReportDesigner, TheLoadFillsTheEditorsTheParametersAndTheExchangeFiles) {
    // Stored parameters are name^place-length^value entries joined by ':'.
    const QString params = QStringLiteral("From^33-10^2021-01-01:To^50-10^2021-01-31");
    StoredTemplate t{"FORM-Doctor-A", kDates, params, AnListLayout(7000)};
    t.script = QStringLiteral("program p;");
    t.scriptDfm = QStringLiteral("object Form1: TForm\nend");
    // The flag "Y" must reach the checkbox on load even though the custom list's first row has it
    // off.
    t.ignorePresets = QStringLiteral("Y");
    AddTemplate(t);
    AddSqlTemplate("CUSTOM-A", "select 3", "", "N");
    AddSqlTemplate("FORM-Doctor-B", "select 2", "", "N");
    // A stale as-loaded copy is written in advance, so the check below proves the load overwrites
    // it with the template's form text.
    writeFile(AsLoadedCopyPath(ExchangeFile::ScriptForm), "stale");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    EXPECT_TRUE(form.IgnorePresetValueCheckbox->isChecked()) << "whatever the custom list's first row";
    EXPECT_EQ(Rows(*form.ParamView), QStringList({"From|33-10|2021-01-01", "To|50-10|2021-01-31"}));
    // ReportValue is indexed from 1 in parameter order; index 3, past the two parameters, is
    // empty.
    EXPECT_EQ(form.ReportValue[1], "2021-01-01");
    EXPECT_EQ(form.ReportValue[2], "2021-01-31");
    EXPECT_EQ(form.ReportValue[3], "");
    // paramlist keeps each parameter with ':' between its three fields, while foldsqlparam keeps
    // the stored text unchanged for the later save.
    EXPECT_EQ(form.paramlist, QStringList({"From:33-10:2021-01-01", "To:50-10:2021-01-31"}));
    EXPECT_EQ(form.foldsqlparam, params);
    EXPECT_EQ(form.foldreportname, "FORM-Doctor-A");
    EXPECT_EQ(form.ReportNameEdit->text(), "FORM-Doctor-A");
    EXPECT_EQ(form.Editor->toPlainText(), kDates);
    EXPECT_EQ(form.ScriptMemo->toPlainText(), "program p;");
    EXPECT_EQ(form.dfmmemo->toPlainText(), "object Form1: TForm\nend");
    EXPECT_EQ(readAll(AsLoadedCopyPath(ExchangeFile::ScriptForm)), "object Form1: TForm\nend");
    // The layout written to the template exchange file and the layout the module's report holds
    // both equal the stored one.
    EXPECT_EQ(LoadReportTemplate(readAll(ExchangeFilePath(ExchangeFile::Template))), AnListLayout(7000));
    EXPECT_EQ(form.Module().ppReport.layout(), AnListLayout(7000));
    EXPECT_EQ(form.SeSkinTabControl1->currentIndex(), 0);
    EXPECT_TRUE(form.fchanging);
    EXPECT_TRUE(Dialogs().texts().isEmpty());

    // back on page "1" another row empties the editors; its layout does not load
    form.PriorBtn->click();
    EXPECT_EQ(form.ReportNameEdit->text(), "CUSTOM-A") << "the custom list's first row";
    SelectRow(*form.DBGrid1, 1);
    EXPECT_EQ(form.ReportNameEdit->text(), "FORM-Doctor-B");
    EXPECT_TRUE(form.Editor->toPlainText().isEmpty() && form.ScriptMemo->toPlainText().isEmpty());
    // The second template's layout column is overwritten with text that is not a layout, so its
    // load must fail.
    dm->DSDBConnection->Execute(
        "update reporttemplate set template = 'not a layout' where name = 'FORM-Doctor-B'");
    Dialogs().acceptMessages();
    form.NextBtn->click();
    // The failed layout is reported once, while its SQL and flag still load and the report falls
    // back to a new empty layout.
    EXPECT_EQ(Dialogs().texts(), QStringList{"Error while loading.. report from file"});
    EXPECT_EQ(form.Editor->toPlainText(), "select 2");
    EXPECT_FALSE(form.IgnorePresetValueCheckbox->isChecked());
    Report fresh;
    fresh.newLayout();
    EXPECT_EQ(form.Module().ppReport.layout(), fresh.layout());

    // a row that has gone since the list was read: the load's files are deleted
    form.PriorBtn->click();
    // The first template is deleted behind the form's back; its row is still in the list the form
    // read earlier.
    dm->DSDBConnection->Execute("delete from reporttemplate where name = 'FORM-Doctor-A'");
    SelectRow(*form.DBGrid1, 0);
    form.NextBtn->click();
    // Loading the vanished row deletes every exchange file and as-loaded copy, so no earlier
    // template's files linger.
    for (const QString& file :
         {ExchangeFilePath(ExchangeFile::Template), ExchangeFilePath(ExchangeFile::Script),
          AsLoadedCopyPath(ExchangeFile::ScriptForm), AsLoadedCopyPath(ExchangeFile::Template)})
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(form.Editor->toPlainText().isEmpty());
    EXPECT_EQ(form.ParamView->topLevelItemCount(), 0);
}

TEST_F(ReportDesigner, MarksStoreTheirPlaceInTheTextWithTwoCharacterLineBreaks) {
    AddSqlTemplate("FORM-Doctor-A", kDates, "");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    // The mark button is disabled until the editor has a selection.
    EXPECT_FALSE(form.MarkParamBtn->isEnabled());
    Select(*form.Editor, "2021-01-01");
    EXPECT_TRUE(form.MarkParamBtn->isEnabled());
    EXPECT_EQ(form.StatusBar->panelText(0), "Line:   1   Col:  44");
    form.MarkParamBtn->click();
    Select(*form.Editor, "2021-01-31");
    form.MarkParamBtn->click();
    // Marks made in the editor get "String" as caption, and their place is offset-length: 33-10
    // and 50-10 for the two dates.
    EXPECT_EQ(Rows(*form.ParamView), QStringList({"String|33-10|2021-01-01", "String|50-10|2021-01-31"}));
    EXPECT_EQ(form.ReportValue[2], "2021-01-31");
    // Each mark is an underlined extra selection on its text, not a change to the text itself.
    const QList<QTextEdit::ExtraSelection> marks = form.Editor->extraSelections();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[1].cursor.selectedText(), "2021-01-31");
    EXPECT_TRUE(marks[1].format.fontUnderline());
    // characterCount includes the final paragraph separator, hence the minus one; equal lengths
    // show that marking inserts nothing.
    EXPECT_EQ(form.Editor->document()->characterCount() - 1, kDates.size()) << "the highlight adds nothing";
    // Marking pushes nothing onto the undo stack, so undo cannot remove a mark's text.
    EXPECT_FALSE(form.Editor->document()->isUndoAvailable());

    // a first line of ten characters, a line the editor wraps and a Shift+Enter break
    const struct {
        const char* name;
        std::function<void(TReportDesignForm&)> prepare;
        QString place;
    } cases[] = {
        {"a line above", [](TReportDesignForm& f) { f.Editor->setProgramText("0123456789\r\n" + kDates); },
         "45-10"},
        {"wrapped",
         [](TReportDesignForm& f) {
             // The quoted Z starts after 61 characters of kDates, 10 of " and 1 = 1", 30 times 9
             // of " or 2 = 2" and 8 of " or x = ", so at 349.
             f.Editor->setProgramText(kDates + " and 1 = 1" + QString(" or 2 = 2").repeated(30) +
                                      " or x = \"Z\"");
             f.show();
             f.Editor->setFixedWidth(200);
             QApplication::processEvents();
             // The narrow width must wrap the first block onto more than two visual lines; the
             // place still counts only characters.
             ASSERT_GT(f.Editor->document()->firstBlock().layout()->lineCount(), 2);
             Select(*f.Editor, "\"Z\"");
         },
         QString("%1-3").arg(kDates.size() + 10 + 9 * 30 + 8)},
        {"Shift+Enter",
         [](TReportDesignForm& f) {
             f.Editor->setProgramText(kDates);
             QTextCursor end(f.Editor->document());
             end.movePosition(QTextCursor::End);
             f.Editor->setTextCursor(end);
             // Shift+Enter inserts a line break inside the block, hence one block is expected, not
             // two; yet the 7 after it is stored at 61 + 2 + 8, with the break counting as two.
             QTest::keyClick(f.Editor, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(f.Editor, "and n = 7");
             EXPECT_EQ(f.Editor->document()->blockCount(), 2);
             Select(*f.Editor, "7");
         },
         QString("%1-1").arg(kDates.size() + 2 + 8)},
    };
    for (const auto& c : cases) {
        form.ParamView->clear();
        c.prepare(form);
        // A case that left nothing selected falls back to marking the first date.
        if (form.Editor->textCursor().selectedText().isEmpty())
            Select(*form.Editor, "2021-01-01");
        form.MarkParamBtnClick();
        // Only the place-length column of the first row is compared; the view is cleared per case,
        // so that row is the case's own mark.
        EXPECT_EQ(Rows(*form.ParamView).value(0).section('|', 1, 1), c.place) << c.name;
    }
}

TEST_F(ReportDesigner, MarksThatCannotBeStoredAreRefusedWithTheReason) {
    // The first column holds a colon, a character used as a separator in the stored parameter
    // text; the eleven numbers serve to exceed the mark limit.
    AddSqlTemplate("FORM-Doctor-A", "select 'a:b', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11", "");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    Dialogs().acceptMessages();
    Select(*form.Editor, "'a:b'");
    form.MarkParamBtnClick();
    ASSERT_EQ(Dialogs().texts().size(), 1);
    // Refused with a message that names both separator characters, and no row is added.
    EXPECT_TRUE(Dialogs().texts()[0].contains("\":\" หรือ \"^\"")) << Dialogs().texts()[0].toStdString();
    EXPECT_EQ(form.ParamView->topLevelItemCount(), 0);
    for (int n = 1; n <= 11; ++n) {
        // Each mark selects a space, the number and its comma, except the last number, which has
        // no comma after it.
        Select(*form.Editor, QString(" %1").arg(n) + (n == 11 ? "" : ","));
        form.MarkParamBtnClick();
    }
    // Only ten marks are kept; the eleventh is refused with a second message that states the
    // limit.
    EXPECT_EQ(form.ParamView->topLevelItemCount(), 10);
    ASSERT_EQ(Dialogs().texts().size(), 2);
    EXPECT_TRUE(Dialogs().texts()[1].contains("ไม่เกิน 10")) << Dialogs().texts()[1].toStdString();
    form.ParamView->setCurrentItem(form.ParamView->topLevelItem(0));
    // Deleting a parameter also drops its highlight, leaving nine of each.
    form.DeleteParam1Click();
    EXPECT_EQ(form.ParamView->topLevelItemCount(), 9);
    EXPECT_EQ(form.Editor->extraSelections().size(), 9);
}

TEST_F(ReportDesigner, EveryEditOfTheTextDropsTheMarksButLoadsAndHighlightsKeepThem) {
    AddSqlTemplate("FORM-Doctor-A", kDates, "From^33-10^2021-01-01");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    const auto atEnd = [&] {
        QTextCursor end(form.Editor->document());
        end.movePosition(QTextCursor::End);
        form.Editor->setTextCursor(end);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"typing", [&] { QTest::keyClick(form.Editor, Qt::Key_X); }},
        {"Backspace", [&] { atEnd(), QTest::keyClick(form.Editor, Qt::Key_Backspace); }},
        {"Delete",
         [&] {
             form.Editor->moveCursor(QTextCursor::Start);
             QTest::keyClick(form.Editor, Qt::Key_Delete);
         }},
        {"cut", [&] { Select(*form.Editor, form.Editor->toPlainText().left(2)), form.Editor->cut(); }},
        {"paste",
         [&] {
             QApplication::clipboard()->setText("1\r\n2");
             atEnd(), form.Editor->paste();
             EXPECT_TRUE(form.Editor->toPlainText().endsWith("1\n2"));
         }},
        {"drop",
         [&] {
             QMimeData data;
             data.setText("x");
             const QPoint at = form.Editor->viewport()->rect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(form.Editor->viewport(), &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(form.Editor->viewport(), &drop);
         }},
        {"undo", [&] { form.Editor->undo(); }},
        {"redo", [&] { form.Editor->redo(); }},
    };
    for (const auto& e : edits) {
        // Undo and redo are checked on the steps that come before them, so the reload that
        // normally follows the mark is skipped for them.
        const bool undoStep = QLatin1String(e.name) == "undo" || QLatin1String(e.name) == "redo";
        // undo needs a step of the user's before the marks
        if (QLatin1String(e.name) == "undo")
            QTest::keyClick(form.Editor, Qt::Key_Y);
        form.ParamView->clear();
        Select(*form.Editor, form.Editor->toPlainText().left(3));
        form.MarkParamBtnClick();
        // Marking, highlighting and, except for undo and redo, reloading the same text must all
        // leave the one mark in place.
        form.HighlightParameters();
        if (!undoStep)
            form.Editor->setProgramText(form.Editor->toPlainText());
        ASSERT_EQ(form.ParamView->topLevelItemCount(), 1) << e.name << ": a load and a highlight keep them";
        const QString before = form.Editor->toPlainText();
        // Every kind of edit must change the text and drop both the parameter rows and the
        // highlights.
        e.edit();
        EXPECT_NE(form.Editor->toPlainText(), before) << e.name;
        EXPECT_EQ(form.ParamView->topLevelItemCount(), 0) << e.name;
        EXPECT_TRUE(form.Editor->extraSelections().isEmpty()) << e.name;
    }
    // After the paste of "1\r\n2", the editor holds plain newlines, not line separators.
    EXPECT_FALSE(form.Editor->toPlainText().contains(QChar::LineSeparator));
    Dialogs().acceptMessages();
    form.NextBtn->click();
    // With every mark dropped, the run page is refused with this message and the wizard stays on
    // page 2.
    EXPECT_EQ(Dialogs().texts(), QStringList{"You must assign parameter !"});
    EXPECT_EQ(form.Notebook->currentIndex(), 2);
}

TEST_F(ReportDesigner, TheUnwiredHandlersDoWhatTheyAreFor) {
    AddSqlTemplate("FORM-Doctor-A", "select 1", "");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    form.ScriptMemo->clear();
    Dialogs().answer(mrNo);
    // ToolButton3Click asks before loading; No leaves the script empty, Yes fills it with the
    // hello-world script lines.
    form.ToolButton3Click();
    EXPECT_TRUE(form.ScriptMemo->toPlainText().isEmpty());
    Dialogs().answer(mrYes);
    form.ToolButton3Click();
    EXPECT_EQ(Dialogs().texts(), QStringList({"Load template ?", "Load template ?"}));
    EXPECT_EQ(form.ScriptMemo->toPlainText(), HelloWorldScriptLines().join('\n'));

    const QString pas = GetTempFolder() + "hello.pas";
    writeFile(pas, "unit hello;");
    writeFile(GetTempFolder() + "hello.dfm", "object F: TForm end");
    // The open dialog must be the one named PasOpenDialog; the .dfm with the same base name next
    // to the .pas is loaded along with it.
    Modals().expect("QFileDialog", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "PasOpenDialog");
        dynamic_cast<QFileDialog&>(dialog).selectFile(pas);
        return int(QDialog::Accepted);
    });
    form.ToolButton8Click();
    EXPECT_EQ(form.ScriptMemo->toPlainText(), "unit hello;");
    EXPECT_EQ(form.dfmmemo->toPlainText(), "object F: TForm end");
    // With the connection set to the mssql protocol, the reconcile handler returns the user's
    // answer, and the message ends with the database error text.
    dm->DSDBConnection->Protocol = "mssql";
    Dialogs().answer(mrAbort);
    EXPECT_EQ(form.DesignCDSReconcileError("Duplicate entry"), int(mrAbort));
    EXPECT_TRUE(Dialogs().texts().last().endsWith("Duplicate entry"));
    // "ab\r\ncdef" shows as "ab", newline, "cdef"; offset 5 falls after "cd", so the zero-based
    // caret line is 1 and column 2.
    form.Editor->setProgramText("ab\r\ncdef");
    QTextCursor caret(form.Editor->document());
    caret.setPosition(5);
    form.Editor->setTextCursor(caret);
    EXPECT_EQ(form.CaretLine(), 1);
    EXPECT_EQ(form.CaretColumn(), 2);
    ReportDataModuleScope other(RBuilderDM_other);
    // A form built on another data module while the protocol is mssql picks MSSQL and turns
    // ProvidersResolveToDataSet off.
    TReportDesignForm mssql(DataStore::Hospital, *other);
    EXPECT_EQ(mssql.DBPickEdit->currentText(), "MSSQL");
    EXPECT_FALSE(mssql.ProvidersResolveToDataSet);
    // The protocol is set back so later tests run against MySQL again.
    dm->DSDBConnection->Protocol = "mysql-4.1";
}

// Oracle's rewrite drops the limit clause, which leaves a statement MariaDB runs as well.
TEST_F(ReportDesigner, TheDialectQueriesRewriteTheirTextEachTimeTheyOpen) {
    dm->DSDBConnection->Execute("create table dialect_rows (an int)");
    dm->DSDBConnection->Execute("insert into dialect_rows values (1), (2), (3)");
    TReportDesignForm& form = Open();
    // Only the protocol name changes; the connection still talks to the same MariaDB server.
    dm->DSDBConnection->Protocol = "oracle-9i";
    const struct {
        Query& query;
        DialectQuery dialect;
    } cases[] = {{form.ZMySqlQuery1, DialectQuery::MySqlQuery}, {form.ZQuery1, DialectQuery::ZQuery}};
    for (const auto& c : cases) {
        // Both query kinds get the dialect table test's connection, and each of them opens two
        // statements in turn.
        c.query.SetConnection(dm->DSDBConnection.get());
        for (const char* sql : {"select an from dialect_rows where an > :low limit 1\r\n",
                                "select an from dialect_rows limit 2\r\n"}) {
            c.query.SetSql(sql);
            // Only the first statement has :low; binding 1 keeps the rows 2 and 3.
            if (!c.query.ParamNames().isEmpty())
                c.query.SetParam("low", 1);
            c.query.Open();
            // After each Open, the text must equal the rewrite of the text just set, so the
            // rewrite is applied every time the query opens.
            EXPECT_EQ(c.query.Sql(), RewriteSqlForDialect(sql, "oracle-9i", c.dialect))
                << c.query.Name.toStdString();
            // The dropped limit shows up in the counts: 2 rows with the filter, all 3 without,
            // instead of 1 and 2.
            EXPECT_EQ(c.query.RecordCount(), c.query.ParamNames().isEmpty() ? 3 : 2) << sql;
        }
    }
    dm->DSDBConnection->Protocol = "mysql-4.1";
}

// With ANSI_QUOTES the session reads a double-quoted text as a name; the designer's query sends it
// as a single-quoted literal.
TEST_F(ReportDesigner, AScriptsQueryOpensWithItsDoubleQuotesMadeSingle) {
    dm->DSDBConnection->Execute("create table item (id int, name varchar(20))");
    dm->DSDBConnection->Execute("insert into item values (1, 'a'), (2, 'b'), (3, 'b')");
    AddSqlTemplate("FORM-Doctor-A", "select 5 as n", "N^7-1^5");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    // The session's sql_mode is saved so it can be restored after the run.
    const QString mode = dm->DSDBConnection->Open("select @@session.sql_mode").rows.at(0).at(0).toString();
    // nullif and concat_ws avoid a leading comma when the current mode is empty.
    dm->DSDBConnection->Execute("set session sql_mode = concat_ws(',', nullif(@@session.sql_mode, ''), "
                                "'ANSI_QUOTES')");
    Dialogs().acceptMessages();
    // The script's query has name "b" in double quotes and id greater than 1, which matches ids 2
    // and 3; a second Open must give the same count.
    form.ScriptMemo->setPlainText(R"(program p;
begin
  zquery.SQL.Text := 'select id from item where name = "b" and id > :low order by id';
  zquery.ParamByName('low').Value := 1;
  zquery.Open;
  zquery.Last;
  ShowMessage('rows ' + IntToStr(zquery.RecordCount) + ' last ' + zquery.FieldByName('id').AsString);
  zquery.Open;
  ShowMessage('again ' + IntToStr(zquery.RecordCount));
end.)");
    form.NextBtn->click();
    // The mode is restored before any check, so a failed expectation cannot leave ANSI_QUOTES on
    // the shared connection.
    Query restore(dm->DSDBConnection.get());
    restore.SetSql("set session sql_mode = :mode");
    restore.SetParam("mode", mode);
    restore.ExecSql();
    // Two rows with last id 3 show that the double quotes were made single before the query
    // reached the server, on both opens.
    EXPECT_EQ(Dialogs().texts(), QStringList({"rows 2 last 3", "again 2"}));
    EXPECT_EQ(form.Notebook->currentIndex(), 3);
}

TEST_F(ReportDesigner, TheRunWritesTheDefaultsRunsThePreambleAndShowsTheData) {
    const QString sql = QStringLiteral("create temporary table tt (n int);\r\ninsert into tt values (1), "
                                       "(2), (3);\r\nselect n from tt where n "
                                       "> 1 order by n");
    // `at` is the offset of the "1" after "> ", so the stored parameter N marks that one
    // character.
    const int at = int(sql.indexOf("> 1")) + 2;
    AddSqlTemplate("FORM-Doctor-A", sql, QStringLiteral("N^%1-1^1").arg(at));
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    // A second mark covers the inserted values; its value is then set to a text with a CRLF
    // inside.
    Select(*form.Editor, "values (1), (2)");
    form.MarkParamBtnClick();
    form.ParamView->topLevelItem(1)->setText(2, "a\r\nb");
    form.NextBtn->click();
    EXPECT_EQ(form.Notebook->currentIndex(), 3);
    // The parameters file holds one value per CRLF line, and a line break inside a value becomes a
    // space.
    EXPECT_EQ(readAll(ExchangeFilePath(ExchangeFile::Params)), "1\r\na b\r\n");
    QStringList values;
    for (form.GCDS.First(); !form.GCDS.Eof(); form.GCDS.Next())
        values.append(form.GCDS.FieldByName("n").AsString());
    // The preamble's statements run before the select, so the temporary table exists, and the
    // filter n > 1 gives 2 and 3.
    EXPECT_EQ(values, QStringList({"2", "3"}));
    EXPECT_EQ(form.dxDBGrid2->Model()->rowCount({}), 2);
    EXPECT_FALSE(form.Panel9->isHidden());
    EXPECT_EQ(form.Editor->toPlainText(), EditorLineBreaks(sql)) << "the editor keeps its preamble";
    // The template exchange file is gone after the run, yet the report still names that path as
    // its template file.
    EXPECT_FALSE(QFile::exists(ExchangeFilePath(ExchangeFile::Template)));
    EXPECT_EQ(form.Module().ppReport.templateFileName(), ExchangeFilePath(ExchangeFile::Template));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
}

TEST_F(ReportDesigner, DesignOpensTheEnginesDesignerOnTheModulesReportAndTheSaveKeepsTheForm) {
    dm->DSDBConnection->Execute("create table pttype (pttype char(2), name varchar(50))");
    // Three pttype rows; the layout's code below reads back all but the one with code "20".
    dm->DSDBConnection->Execute("insert into pttype values ('10', 'Alpha'), ('20', 'Beta'), ('30', 'Gamma')");
    ReportTemplate layout = NewReportLayout();
    layout.code =
        QStringLiteral("procedure ReportBeforePrint;\nbegin\n  ChangeDBPipeLineLink3SQL('select name from "
                       "pttype where pttype <> \"20\" order by pttype');\nend;\n");
    StoredTemplate t{
        "FORM-Doctor-A",
        "drop temporary table if exists tt;\r\ncreate temporary table tt (n int);\r\ninsert into tt "
        "values (4);\r\nselect n from tt",
        "N^0-4^drop", layout};
    t.script = QStringLiteral("procedure Main;\nbegin\nend;");
    t.scriptDfm = QStringLiteral("object Form1: TForm\nend");
    AddTemplate(t);
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    form.NextBtn->click();
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << "procedure Main alone is not run";
    EXPECT_TRUE(form.SaveBtn->isHidden() && form.ClearBtn->isHidden());
    int linkRows = -1;
    Modals().expect("ReportDesignerWindow", [&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Rodiro ReportBuilder");
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(form.dxDBGrid2->isHidden());
        // While the designer window is open, the grid is hidden and the module's data set holds
        // the single row of the temporary table.
        EXPECT_EQ(form.Module().ReportCDS.RecordCount(), 1);
        // The preview opens modally inside the designer window, so its handler is registered
        // inside the outer one, before the action is triggered.
        Modals().expect("ReportPreviewDialog", [&](QDialog&) {
            linkRows = form.Module().LinkDataSet(3).RecordCount();
            return int(QDialog::Accepted);
        });
        window.findChild<QAction*>("PreviewAction")->trigger();
        return int(QDialog::Accepted);
    });
    form.DesignBtn->click();
    EXPECT_EQ(Modals().pending(), QStringList());
    // The layout's before-print code replaced link 3's SQL, which leaves 2 of the 3 pttype rows.
    EXPECT_EQ(linkRows, 2);
    EXPECT_FALSE(form.SaveBtn->isHidden() || form.ClearBtn->isHidden() || form.dxDBGrid2->isHidden());

    Dialogs().answer(mrYes);
    Modals().expect("TSQLPreviewForm", [](QDialog&) { return int(mrOk); });
    // The save asks to overwrite, stores the loaded form text and parameters unchanged, and
    // returns the wizard to page 0.
    form.SaveBtn->click();
    EXPECT_EQ(Dialogs().texts(), QStringList{"Please Confirm Overwrite Old Report !"});
    const Row row =
        dm->DSDBConnection->Open("select script_dfm, sqlparam, report_version from reporttemplate")
            .rows.at(0);
    EXPECT_EQ(row[0].toString(), "object Form1: TForm\nend");
    EXPECT_EQ(row[1].toString(), "N^0-4^drop");
    EXPECT_EQ(form.Notebook->currentIndex(), 0);
}

TEST_F(ReportDesigner, TheRunRunsTheScriptOrTheFormScriptAndGoesOnAfterAFailure) {
    AddSqlTemplate("FORM-Doctor-A", "select 5 as n", "N^7-1^5");
    TReportDesignForm& form = Loaded("FORM-Doctor-A");
    Dialogs().acceptMessages();
    const struct {
        const char* name;
        QString script;
        QString message;
        int page;
    } cases[] = {
        {"a program", "program p;\nbegin\n  ShowMessage('value ' + report_value(1));\nend.", "value 5", 3},
        {"a failing program", "program p;\nbegin\n  no_such_routine;\nend.", "no_such_routine", 2},
    };
    for (const auto& c : cases) {
        Dialogs().clear();
        form.GCDS.Close();
        form.ScriptMemo->setPlainText(c.script);
        // ShowPage(3) runs the page change directly, as NextBtn would.
        form.PageManager1->ShowPage(3);
        ASSERT_FALSE(Dialogs().texts().isEmpty()) << c.name;
        EXPECT_TRUE(Dialogs().texts()[0].contains(c.message)) << Dialogs().texts()[0].toStdString();
        EXPECT_EQ(form.Notebook->currentIndex(), c.page) << c.name;
        // In both cases the data set is fetched, with its one row, whether or not the script
        // succeeded.
        EXPECT_EQ(form.GCDS.RecordCount(), 1) << c.name << ": the data are fetched all the same";
    }

    // A unit that declares a form class, paired with a form text below, runs as a form rather than
    // as a program.
    form.ScriptMemo->setPlainText(
        "unit Rodiro;\ninterface\nuses SysUtils, Classes, Forms, StdCtrls;\ntype\n  TForm1 = class(TForm)\n  "
        "  "
        "Label1: TLabel;\n    Button1: TButton;\n  public\n    procedure Button1Click(Sender: TObject);\n  "
        "end;\nvar\n  Form1: TForm1;\nimplementation\nprocedure TForm1.Button1Click(Sender: "
        "TObject);\nbegin\n  "
        "Label1.Caption := report_value(1);\nend;\nend.\n");
    form.dfmmemo->setPlainText(
        "object Form1: TForm1\n  object Label1: TLabel\n    Caption = 'before'\n  end\n  "
        "object Button1: TButton\n    Caption = 'Go'\n    OnClick = Button1Click\n  end\nend\n");
    // The script form shows modally; clicking Button1 runs the unit's handler, which sets the
    // label to report_value(1), that is "5".
    Modals().expect("ScriptForm", [](QDialog& screen) {
        auto* label = screen.findChild<QLabel*>("Label1");
        screen.findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(label->text(), "5");
        return int(mrOk);
    });
    form.PageManager1->ShowPage(3);
    EXPECT_EQ(Modals().pending(), QStringList());
    // The form text the run used is written to the ScriptForm exchange file, byte for byte as
    // UTF-8.
    EXPECT_EQ(readAll(ExchangeFilePath(ExchangeFile::ScriptForm)), form.dfmmemo->toPlainText().toUtf8());
    EXPECT_EQ(form.Notebook->currentIndex(), 3);
}

TEST_F(ReportDesigner, TheParameterListRenamesOnlyTheCaption) {
    AddSqlTemplate("FORM-Doctor-P", kDates, "From^33-10^2021-01-01:To^50-10^2021-01-31");
    TReportDesignForm& form = Loaded("FORM-Doctor-P");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTreeWidget& view = *form.ParamView;
    const auto cell = [&](int row, int column) {
        return view.visualRect(view.model()->index(row, column)).center();
    };
    const struct {
        int row;
        int column;
        bool f2;
        const char* typed;
    } edits[] = {{0, 1, false, "Start"}, {1, 2, true, "End"}, {0, 0, false, "Begin"}};
    for (const auto& e : edits) {
        if (e.f2) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell(e.row, e.column));
            QTest::keyClick(&view, Qt::Key_F2);
        } else {
            DoubleClick(view.viewport(), cell(e.row, e.column));
        }
        QLineEdit* opened = OpenCellEditor(view);
        ASSERT_NE(opened, nullptr) << e.typed;
        // Whatever column was clicked, the cell editor opens on the caption text.
        EXPECT_EQ(opened->text(), view.topLevelItem(e.row)->text(0)) << "the caption opens";
        QTest::keyClick(opened, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(opened, e.typed);
        QTest::keyClick(opened, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Only the captions changed; places and values are exactly as loaded.
    EXPECT_EQ(Rows(view), QStringList({"Begin|33-10|2021-01-01", "End|50-10|2021-01-31"}));
}

TEST_F(ReportDesigner, WithAnEmptyListSaveAndClearShowOnlyAfterADesignStep) {
    TReportDesignForm& form = Open();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Dialogs().acceptMessages();
    form.NextBtn->click();
    // With no templates stored, the list is empty and Next still reaches the SQL page.
    ASSERT_EQ(form.RBCds.RecordCount(), 0);
    form.NextBtn->click();
    ASSERT_EQ(form.Notebook->currentIndex(), 2);
    QTest::keyClicks(form.Editor, "select 1 as n");
    // In "select 1 as n" the first "1" is at offset 7, and it becomes the one mark the run needs.
    Select(*form.Editor, "1");
    QTest::mouseClick(form.MarkParamBtn, Qt::LeftButton);
    ASSERT_EQ(form.ParamView->topLevelItemCount(), 1);
    form.NextBtn->click();
    ASSERT_EQ(form.Notebook->currentIndex(), 3);
    EXPECT_TRUE(form.DesignBtn->isVisible());
    // On the run page, Design is offered, while Save and Clear stay hidden until a design step.
    EXPECT_FALSE(form.SaveBtn->isVisible() || form.ClearBtn->isVisible());
    Modals().expect("ReportDesignerWindow", [](QDialog&) { return int(QDialog::Accepted); });
    // Accepting the designer window is the design step that brings Save and Clear into view.
    QTest::mouseClick(form.DesignBtn, Qt::LeftButton);
    EXPECT_TRUE(form.SaveBtn->isVisible() && form.ClearBtn->isVisible());
}

TEST_F(ReportDesigner, GoingBackFromTheRunPageKeepsTheDesignTheMarksAndTheNameBarForTheSave) {
    const QString loadedParams = QStringLiteral("From^33-10^2021-01-01:To^50-10^2021-01-31");
    // The stored layout's bytes, whose md5 the history row must keep after the save.
    const QByteArray loadedLayout = SaveReportTemplate(AnListLayout(7000));
    dm->DSDBConnection->Execute("create table t (d date)");
    const struct {
        const char* name;
        std::function<void(TReportDesignForm&)> backAndOn;
    } ways[] = {
        {"FORM-Doctor-Prior",
         [](TReportDesignForm& form) {
             // Prior from the run page returns to page 2 and Next runs again.
             Click(form.PriorBtn);
             EXPECT_EQ(form.Notebook->currentIndex(), 2);
             Click(form.NextBtn);
         }},
        {"FORM-Doctor-Script",
         [](TReportDesignForm& form) {
             Click(form.PriorBtn);
             QTabBar* tabs = form.SeSkinTabControl1->tabBar();
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
             // The script tab is picked by clicking its tab, and a failing program is typed into
             // it.
             QTest::keyClicks(form.ScriptMemo, "program p; begin no_such_routine; end.");
             Click(form.NextBtn);
             EXPECT_TRUE(Dialogs().texts().last().contains("no_such_routine"))
                 << Dialogs().texts().last().toStdString();
             EXPECT_EQ(form.Notebook->currentIndex(), 2) << "the failing script sends the wizard back";
             // the user mends the cause and runs again
             QTest::keyClick(form.ScriptMemo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(form.ScriptMemo, Qt::Key_Delete);
             Click(form.NextBtn);
         }},
    };
    for (const auto& way : ways) {
        StoredTemplate t{way.name, kDates, loadedParams, AnListLayout(7000)};
        t.module = QStringLiteral("ward");
        AddTemplate(t);
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReportDesignForm& form = Shown();
        ClickToLoad(form, way.name);
        // Offset 7 of kDates is the "*", so the new mark is stored as "String^7-1^*" after the
        // loaded parameters.
        SelectByKeys(*form.Editor, 7, 1);
        Click(form.MarkParamBtn);
        TypeInto(form.ModuleNameEdit, "ward-2");
        // The click toggles the ignore flag, which is saved as "Y".
        Click(form.IgnorePresetValueCheckbox);
        Click(form.NextBtn);
        ASSERT_EQ(form.Notebook->currentIndex(), 3) << way.name;
        const ReportTemplate designed = DesignALabel(form);
        // After going back and running again, the report must still hold the label designed
        // before.
        way.backAndOn(form);
        ASSERT_EQ(form.Notebook->currentIndex(), 3) << way.name;
        EXPECT_EQ(form.Module().ppReport.layout(), designed) << way.name;
        ClickSave(form);
        EXPECT_EQ(Dialogs().texts().last(), "Please Confirm Overwrite Old Report !") << way.name;
        const QString where = QStringLiteral(" where name = '%1'").arg(way.name);
        // The row keeps the loaded parameters plus the new mark, the new module and flag,
        // report_version 0.2, and the designed layout.
        EXPECT_EQ(ClientRows("primary", database,
                             "select module, sqlparam, ignore_presetvalue, report_version, md5(template) "
                             "from reporttemplate" +
                                 where),
                  QStringList{"ward-2|" + loadedParams + ":String^7-1^*|Y|0.2|" +
                              Md5(SaveReportTemplate(designed))})
            << way.name;
        // History version 1 holds the loaded SQL, parameters and layout; its module column already
        // shows the new module.
        EXPECT_EQ(ClientRows("primary", database,
                             "select version, module, sqltext, SQLParam, md5(template) from "
                             "reporttemplate_history" +
                                 where),
                  QStringList{"1|ward-2|" + kDates + "|" + loadedParams + "|" + Md5(loadedLayout)})
            << way.name;
        EXPECT_EQ(form.Notebook->currentIndex(), 0);
    }
}

TEST_F(ReportDesigner, AnEmptyStoreGetsItsFirstTemplateFromTheDesignerAndThenItsHistory) {
    UseOwnArchiveDatabase();
    const struct {
        DataStore store;
        const char* name;
    } stores[] = {{DataStore::Hospital, "FORM-Doctor-First"}, {DataStore::Archive, "first-report"}};
    for (const auto& c : stores) {
        // Each store's rows are read from its own database.
        const QString db = c.store == DataStore::Hospital ? database : archiveDatabase;
        const QString where = QStringLiteral(" where name = '%1'").arg(c.name);
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReportDesignForm& form = Shown(c.store);
        Click(form.NextBtn);
        ASSERT_EQ(form.RBCds.RecordCount(), 0) << c.name;
        Click(form.NextBtn);
        ASSERT_EQ(form.Notebook->currentIndex(), 2);
        QTest::keyClicks(form.Editor, "select 7 as n");
        SelectByKeys(*form.Editor, 7, 1);
        Click(form.MarkParamBtn);
        Click(form.NextBtn);
        ASSERT_EQ(form.Notebook->currentIndex(), 3);
        const ReportTemplate first = DesignALabel(form);
        // The name and module are typed in the name bar only after the design, just before the
        // save.
        TypeInto(form.ReportNameEdit, QString::fromLatin1(c.name));
        TypeInto(form.ModuleNameEdit, "zev");
        ClickSave(form);
        // A name not yet stored is confirmed as a new report, with report_version 0.1 and an empty
        // history.
        EXPECT_EQ(Dialogs().texts(), QStringList{"Please Confirm Create New Report !"})
            << Dialogs().texts().join(u'\n').toStdString();
        EXPECT_EQ(ClientRows("primary", db,
                             "select name, module, sqltext, sqlparam, report_version, md5(template) from "
                             "reporttemplate"),
                  QStringList{QStringLiteral("%1|zev|select 7 as n|String^7-1^7|0.1|").arg(c.name) +
                              Md5(SaveReportTemplate(first))});
        EXPECT_EQ(ClientRows("primary", db, "select count(*) from reporttemplate_history"), QStringList{"0"});
        ASSERT_EQ(form.Notebook->currentIndex(), 0);

        // the second save files the first one as version 1
        Dialogs().clear();
        // Reloading the saved template shows the mark as caption String, place 7-1 and value 7.
        ClickToLoad(form, c.name);
        EXPECT_EQ(Rows(*form.ParamView), QStringList{"String|7-1|7"});
        Click(form.NextBtn);
        DesignALabel(form);
        ClickSave(form);
        EXPECT_EQ(Dialogs().texts(), QStringList{"Please Confirm Overwrite Old Report !"});
        // The second save files the first content as history version 1, and the row moves to 0.2.
        EXPECT_EQ(
            ClientRows("primary", db,
                       "select name, version, sqltext, SQLParam, md5(template) from reporttemplate_history"),
            QStringList{QStringLiteral("%1|1|select 7 as n|String^7-1^7|").arg(c.name) +
                        Md5(SaveReportTemplate(first))});
        EXPECT_EQ(ClientRows("primary", db, "select report_version from reporttemplate" + where),
                  QStringList{"0.2"});
    }
}

TEST_F(ReportDesigner, ARestoreFilesTheCurrentContentFirstAndKeepsTheTemplatesModuleAndDb) {
    // X carries module ward; below, its db is set to Oracle, its ignore flag to Y and its version
    // to 0.7, which no restore may change.
    StoredTemplate x{"FORM-Doctor-X", "select 'x now'", "X^8-3^now", AnListLayout(9000)};
    x.module = QStringLiteral("ward");
    AddTemplate(x);
    AddSqlTemplate("FORM-Doctor-Y", "select 'y'", "Y^8-1^y");
    dm->DSDBConnection->Execute("update reporttemplate set db = 'Oracle', ignore_presetvalue = 'Y', "
                                "report_version = 0.7 where name = 'FORM-Doctor-X'");
    const QString oldLayout = Md5(SaveReportTemplate(AnListLayout(5000)));
    const QString nowLayout = Md5(SaveReportTemplate(AnListLayout(9000)));
    // One history row, version 1, holds an older query, parameters and layout for X.
    Query old(dm->DSDBConnection.get());
    old.SetSql("insert into reporttemplate_history (name, db, module, template, sqltext, script, SQLParam, "
               "version, create_date_time) values ('FORM-Doctor-X', 'Oracle', 'ward', :template, "
               "'select ''x old''', 'program old;', 'X^8-3^old', 1, '2023-01-01 10:00:00')");
    old.SetParamValues({SaveReportTemplate(AnListLayout(5000))});
    old.ExecSql();
    // "Restore Report" on the run page, the name and then the version chosen in the pick lists
    const auto restore = [&](TReportDesignForm& form, const QString& version) {
        // Y is loaded and the name bar changed to MSSQL and module "other"; none of this may reach
        // X or Y.
        ClickToLoad(form, "FORM-Doctor-Y");
        form.DBPickEdit->setCurrentText("MSSQL");
        TypeInto(form.ModuleNameEdit, "other");
        Click(form.NextBtn);
        // Two pick dialogs follow each other: the first picks the template by name, the second the
        // entry that starts with the version and ": ".
        for (const QString& wanted : {QStringLiteral("FORM-Doctor-X"), version + QStringLiteral(": ")})
            Modals().expect("TPickupDialog", [wanted](QDialog& screen) {
                auto& pick = static_cast<TPickupDialog&>(screen);
                for (int i = 0; i < pick.dxPickEdit1->count(); ++i)
                    if (pick.dxPickEdit1->itemText(i).startsWith(wanted))
                        pick.dxPickEdit1->setCurrentIndex(i);
                // Each pick is closed through its Button1.
                return EndDialog(screen, {CloseBy::Button, "Button1"});
            });
        Click(form.AHMOfficeButton1);
        EXPECT_EQ(Modals().pending(), QStringList());
        // Success is reported with \r between the template, the version and the outcome line, and
        // the wizard returns to page 0.
        EXPECT_EQ(Dialogs().texts().last(),
                  "Report : FORM-Doctor-X\rVersion : " + version + "\rRestore Successful");
        EXPECT_EQ(form.Notebook->currentIndex(), 0);
    };
    const QString history = "select version, db, module, sqltext, SQLParam, md5(template) from "
                            "reporttemplate_history where name = 'FORM-Doctor-X' order by version";
    const QString row = "select db, module, sqltext, sqlparam, ignore_presetvalue, report_version, "
                        "md5(template) from reporttemplate where name = 'FORM-Doctor-X'";
    Dialogs().acceptMessages();
    // restored by mistake while Y is loaded, another module and database kind in the name bar
    TReportDesignForm& form = Shown();
    // Restoring version 1 first files X's current content as version 2, then copies version 1 in,
    // keeping X's db, module, flag and report_version.
    restore(form, "1");
    EXPECT_EQ(ClientRows("primary", database, row),
              QStringList{"Oracle|ward|select 'x old'|X^8-3^old|Y|0.7|" + oldLayout});
    EXPECT_EQ(ClientRows("primary", database, history),
              QStringList({"1|Oracle|ward|select 'x old'|X^8-3^old|" + oldLayout,
                           "2|Oracle|ward|select 'x now'|X^8-3^now|" + nowLayout}));
    // Y's own row still has its module and db; the name bar edits were not saved.
    EXPECT_EQ(
        ClientRows("primary", database, "select module, db from reporttemplate where name = 'FORM-Doctor-Y'"),
        QStringList{"zev|MySQL"});

    // the mistake undone: version 2 gives back what was there
    restore(form, "2");
    EXPECT_EQ(ClientRows("primary", database, row),
              QStringList{"Oracle|ward|select 'x now'|X^8-3^now|Y|0.7|" + nowLayout});
    EXPECT_EQ(ClientRows("primary", database, "select count(*) from reporttemplate_history"),
              QStringList{"3"});

    // a deleted template comes back with the version's own module and db, and nothing to file
    dm->DSDBConnection->Execute("delete from reporttemplate where name = 'FORM-Doctor-X'");
    // With X deleted there is no current content to file, so the history stays at three rows while
    // X comes back from version 1's db and module.
    restore(form, "1");
    EXPECT_EQ(ClientRows("primary", database,
                         "select db, module, sqltext from reporttemplate where name = 'FORM-Doctor-X'"),
              QStringList{"Oracle|ward|select 'x old'"});
    EXPECT_EQ(ClientRows("primary", database, "select count(*) from reporttemplate_history"),
              QStringList{"3"});
}
