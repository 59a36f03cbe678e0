/*
 * Exercises the seven master-table list and edit screens against the test database, one table per
 * pass. Each check opens a MasterListForm through CreateScreen and queues a handler with
 * Modals().expect for the MasterEditForm that a list button opens modally. It then clicks that
 * button and reads the table back through Rows. The handler runs while the modal is up and returns
 * the dialog's result, so every expectation on the edit form is made inside it. kExpected and
 * keyFields are matched to MasterTables() by index, so their order must follow that list.
 */
#include "admin/master_edit_form.h"
#include "admin/master_list_form.h"
#include "admin/master_tables.h"
#include "core/screen_value.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"

#include <QTest>

namespace {

// Adds list opening, row reading and edit-form scripting to AdminDbTest.
class MasterTablesTest : public AdminDbTest {
protected:
    std::unique_ptr<MasterListForm> OpenList(const MasterTable& table) {
        std::unique_ptr<QDialog> screen = CreateScreen(table.listScreen, nullptr);
        // listScreen must create a MasterListForm; for any other class the dynamic_cast yields
        // null and the show call below has no object.
        auto list = std::unique_ptr<MasterListForm>(dynamic_cast<MasterListForm*>(screen.release()));
        list->show();
        return list;
    }
    // Each row comes back as key|name, ordered by key, e.g. A1|เดิม before B2|ใหม่, which is the
    // form the row lists in the tests compare against.
    QStringList TableRows(const MasterTable& table) const {
        return Rows("select " + table.keyColumn + ", " + table.nameColumn + " from " + table.table +
                    " order by " + table.keyColumn);
    }
    // The edit form the next add or edit opens: the body drives it once it shows.
    void ExpectEditor(const MasterTable& table, std::function<void(MasterEditForm&)> body) {
        // table is captured by reference, so the MasterTable must outlive the queued handler;
        // entries of MasterTables() do. The value the handler returns is the modal result the list
        // form receives.
        Modals().expect(QStringLiteral("MasterEditForm"), [&table, body](QDialog& dialog) {
            auto& edit = dynamic_cast<MasterEditForm&>(dialog);
            edit.show();
            EXPECT_EQ(edit.windowTitle(), table.editCaption);
            body(edit);
            return edit.result();
        });
    }
};

// One entry of expected captions and limits per master table, in MasterTables() order.
struct Expected {
    const char* table;
    const char* listCaption;
    const char* keyCaption;
    const char* nameCaption;
    const char* editCaption;
    int keyLength; // what the key edit takes
    // Whether the edit form shows its key-length hint, cxLabel3.
    bool hint;
};

// Captions are compared exactly: some edit captions end in a blank and the last one is a form name
// rather than a caption.
const Expected kExpected[] = {
    {"zev_spclty", "ประเภทเอกสารผู้ป่วยนอก", "ID", "ชื่อประเภท", "เพิ่ม / แก้ไข ", 2, true},
    {"zev_other_type", "ประเภทเอกสารทั่วไป", "id", "ชื่อประเภท", "เพิ่ม / แก้ไข", 2, false},
    {"zev_ipd_category", "ประเภทเอกสารผู้ป่วยใน", "id", "ชื่อประเภท", "เพิ่ม / แก้ไข ", 2, true},
    {"zev_department", "หน่วยงาน", "id", "ชื่อหน่วยงาน", "เพิ่ม / แก้ไข", 5, false},
    {"zev_short", "ชื่อย่อ เอกสาร", "id", "ชื่อย่อ เอกสาร", "เพิ่ม / แก้ไข", 5, false},
    {"zev_money_type", "ประเภทเงินงบ", "id", "ประเภทเงินงบ", "แก้ไข / เพิ่ม", 20, false},
    {"zev_store_type", "ประเภทร้านค้า/บริษัท", "id", "ประเภทร้านค้า/บริษัท", "zev_store_type_edit_f", 20, false},
};

// For each table the key A1 is added, edited, cancelled, refused as a duplicate and deleted in
// turn, and each step's result is read back from the database.
TEST_F(MasterTablesTest, EveryListAddsEditsDeletesAndRefusesADuplicateKey) {
    // Checked first so that indexing kExpected by i cannot run past its end; the table-name check
    // below then catches a shift in order.
    ASSERT_EQ(MasterTables().size(), std::size(kExpected));
    for (size_t i = 0; i < MasterTables().size(); ++i) {
        const MasterTable& table = MasterTables()[i];
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.table);
        ASSERT_EQ(table.table, QString::fromUtf8(e.table));
        // Each pass starts from the single row A1, so the row lists below are exact.
        archive->Execute("delete from " + table.table);
        archive->Execute("insert into " + table.table + " values ('A1', 'เดิม')");
        auto list = OpenList(table);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(e.listCaption));
        EXPECT_EQ(list->cxGrid1->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(e.keyCaption));
        EXPECT_EQ(list->cxGrid1->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(e.nameCaption));
        EXPECT_EQ(list->cds.RecordCount(), 1);

        // Add: the key edit stops at its limit.
        ExpectEditor(table, [&](MasterEditForm& edit) {
            EXPECT_EQ(edit.cxLabel3->isVisibleTo(&edit), e.hint);
            if (e.hint) {
                EXPECT_EQ(edit.cxLabel3->text(), "กำหนดได้แค่  2 หลัก");
            }
            EXPECT_EQ(edit.cxLabel1->text(), "ID");
            EXPECT_EQ(edit.cxLabel2->text(), "ประเภท");
            // The typed text is 23 characters, so the length read back proves truncation at
            // keyLength: 2 keeps B2, 5 keeps B2345, 20 keeps the first 20.
            QTest::keyClicks(edit.cxDBTextEdit1, QStringLiteral("B2345678901234567890XYZ"));
            EXPECT_EQ(edit.cxDBTextEdit1->text().size(), e.keyLength);
            // The key actually saved; the row list after the click shows it replaces the truncated
            // text.
            TypeInto(edit.cxDBTextEdit1, QStringLiteral("B2"));
            TypeInto(edit.cxDBTextEdit2, QStringLiteral("ใหม่"));
            QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
            EXPECT_FALSE(edit.isVisible());
        });
        // Add is cxButton1 and edit is cxButton2; the modal runs inside the click, so the handler
        // above has finished when the rows are read.
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
        EXPECT_EQ(TableRows(table), (QStringList{"A1|เดิม", "B2|ใหม่"}));
        EXPECT_EQ(list->cds.RecordCount(), 2);

        // Edit of the current row: its name changes.
        list->cxGrid1->View()->setCurrentIndex(list->cxGrid1->Model()->index(1, 0));
        ExpectEditor(table, [&](MasterEditForm& edit) {
            EXPECT_EQ(edit.cxDBTextEdit1->text(), "B2");
            EXPECT_EQ(edit.cxDBTextEdit2->text(), "ใหม่");
            TypeInto(edit.cxDBTextEdit2, QStringLiteral("แก้แล้ว"));
            QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        EXPECT_EQ(TableRows(table), (QStringList{"A1|เดิม", "B2|แก้แล้ว"}));

        // Cancel drops the typing.
        ExpectEditor(table, [&](MasterEditForm& edit) {
            TypeInto(edit.cxDBTextEdit2, QStringLiteral("ไม่เก็บ"));
            // cxButton2 cancels; the rows after the click show the typed name was not stored.
            QTest::mouseClick(edit.cxButton2, Qt::LeftButton);
            EXPECT_FALSE(edit.isVisible());
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        EXPECT_EQ(TableRows(table), (QStringList{"A1|เดิม", "B2|แก้แล้ว"}));

        // A key that exists: the server's text, the form stays open with its input.
        Dialogs().acceptMessages();
        ExpectEditor(table, [&](MasterEditForm& edit) {
            TypeInto(edit.cxDBTextEdit1, QStringLiteral("A1"));
            TypeInto(edit.cxDBTextEdit2, QStringLiteral("ซ้ำ"));
            QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
            // Exactly one dialog: the server's duplicate-key text. The form stays open and keeps
            // the typed name, so only the key needs retyping before the second save.
            ASSERT_EQ(Dialogs().requests().size(), 1);
            EXPECT_EQ(Dialogs().requests()[0].kind, DialogKind::ErrorBox);
            EXPECT_TRUE(Dialogs().requests()[0].text.contains("Duplicate"))
                << Dialogs().requests()[0].text.toStdString();
            EXPECT_TRUE(edit.isVisible());
            EXPECT_EQ(edit.cxDBTextEdit2->text(), "ซ้ำ");
            TypeInto(edit.cxDBTextEdit1, QStringLiteral("C3"));
            QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
            EXPECT_FALSE(edit.isVisible());
        });
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
        EXPECT_EQ(TableRows(table), (QStringList{"A1|เดิม", "B2|แก้แล้ว", "C3|ซ้ำ"}));
        // Cleared so that the delete checks look only at the confirmations raised below.
        Dialogs().clear();

        // Delete: Cancel keeps the row, OK removes it.
        list->cxGrid1->View()->setCurrentIndex(list->cxGrid1->Model()->index(0, 0));
        // The answer is set before each click: Cancel must leave the form open and the row in
        // place, OK must close the form and remove A1.
        for (const int answer : {int(mrCancel), int(mrOk)}) {
            ExpectEditor(table, [&](MasterEditForm& edit) {
                Dialogs().answer(answer);
                QTest::mouseClick(edit.cxButton3, Qt::LeftButton);
                EXPECT_EQ(Dialogs().requests().back().text, "Confirm Delete !");
                EXPECT_EQ(Dialogs().requests().back().type, MsgDlgType::Error);
                EXPECT_EQ(Dialogs().requests().back().buttons, mbOK | mbCancel);
                EXPECT_EQ(edit.isVisible(), answer == mrCancel);
            });
            QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        }
        EXPECT_EQ(TableRows(table), (QStringList{"B2|แก้แล้ว", "C3|ซ้ำ"}));

        // Delete of a new, unsaved row saves nothing.
        ExpectEditor(table, [&](MasterEditForm& edit) {
            TypeInto(edit.cxDBTextEdit1, QStringLiteral("D4"));
            Dialogs().answer(mrOk);
            QTest::mouseClick(edit.cxButton3, Qt::LeftButton);
            EXPECT_FALSE(edit.isVisible());
        });
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
        EXPECT_EQ(TableRows(table), (QStringList{"B2|แก้แล้ว", "C3|ซ้ำ"}));
        Dialogs().clear();
    }
}

// Each edit screen takes its key through a property of its own name; another table's key name or
// the generic fkey must throw std::logic_error.
TEST_F(MasterTablesTest, EachEditFormTakesItsKeyByItsOwnName) {
    const char* const keyFields[] = {"fspclty",   "fother_type", "fipd_category_id", "fdepartment_id",
                                     "fshort_id", "fmoney_type", "fstore_type"};
    ASSERT_EQ(MasterTables().size(), std::size(keyFields));
    for (size_t i = 0; i < MasterTables().size(); ++i) {
        const MasterTable& table = MasterTables()[i];
        SCOPED_TRACE(keyFields[i]);
        archive->Execute("delete from " + table.table);
        archive->Execute("insert into " + table.table + " values ('A1', 'แรก'), ('B2', 'สอง')");

        std::unique_ptr<QDialog> edit = CreateScreen(table.editScreen, nullptr);
        SetScreenValue(*edit, keyFields[i], QStringLiteral("B2"));
        edit->show();
        EXPECT_EQ(Part<QLineEdit>(*edit, "cxDBTextEdit1")->text(), "B2");
        EXPECT_EQ(Part<QLineEdit>(*edit, "cxDBTextEdit2")->text(), "สอง");
        // (i + 1) mod 7 takes the next table's key name and wraps the last back to fspclty, so
        // every pass tries a name that exists on a different form.
        const char* otherField = keyFields[(i + 1) % std::size(keyFields)];
        EXPECT_THROW(SetScreenValue(*edit, otherField, QStringLiteral("A1")), std::logic_error);
        EXPECT_THROW(SetScreenValue(*edit, "fkey", QStringLiteral("A1")), std::logic_error);

        auto list = OpenList(table);
        QTableView* view = list->cxGrid1->View();
        // If the record current after opening is B2 it is taken to be row 0, otherwise B2 is row
        // 1; clicking its name cell makes it current.
        const int row = list->cds.FieldByName(table.keyColumn).AsString() == "B2" ? 0 : 1;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(list->cxGrid1->Model()->index(row, 1)).center());
        // Checks the key property and both edits show B2, then rejects so nothing is saved.
        Modals().expect(QStringLiteral("MasterEditForm"), [&](QDialog& dialog) {
            dialog.show();
            EXPECT_EQ(dialog.property(keyFields[i]).toString(), "B2");
            EXPECT_EQ(Part<QLineEdit>(dialog, "cxDBTextEdit1")->text(), "B2");
            EXPECT_EQ(Part<QLineEdit>(dialog, "cxDBTextEdit2")->text(), "สอง");
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        // An empty queue after the click shows the edit form was opened.
        EXPECT_TRUE(Modals().pending().isEmpty());
    }
}

// With no rows, edit opens the form on a new row: Key() is empty and saving inserts the typed key
// and name.
TEST_F(MasterTablesTest, EditOnAnEmptyListOpensANewRow) {
    const MasterTable& table = MasterTables()[5]; // money types: its edit form edits money_type_name
    archive->Execute(QStringLiteral("delete from zev_money_type"));
    auto list = OpenList(table);
    ExpectEditor(table, [&](MasterEditForm& edit) {
        EXPECT_TRUE(edit.Key().isEmpty());
        EXPECT_TRUE(edit.cxDBTextEdit1->text().isEmpty());
        TypeInto(edit.cxDBTextEdit1, QStringLiteral("งบ01"));
        TypeInto(edit.cxDBTextEdit2, QStringLiteral("เงินบำรุง"));
        QTest::mouseClick(edit.cxButton1, Qt::LeftButton);
    });
    QTest::mouseClick(list->cxButton2, Qt::LeftButton);
    EXPECT_EQ(Rows(QStringLiteral("select money_type, money_type_name from zev_money_type")),
              QStringList{"งบ01|เงินบำรุง"});
    // The list reloads after the save and holds the one inserted row.
    EXPECT_EQ(list->cds.RecordCount(), 1);
}

} // namespace
