/*
 * Checks that FormStorage copies the listed "object.property" values of a dialog's child widgets
 * into one ini section and back. The first test attaches a FormStorage to a Screen, changes its
 * three controls and closes it, then checks the file text and a second Screen. The second test
 * writes a value by hand and calls restore() itself.
 */
#include "platform/os/app_paths.h"
#include "platform/ui/form_storage.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A dialog whose three children carry the object names that the property lists refer to; the
// children are parented to the dialog, so they go with it.
struct Screen {
    QDialog form;
    QComboBox* combo = new QComboBox(&form);
    QLineEdit* edit = new QLineEdit(&form);
    QCheckBox* check = new QCheckBox(&form);
    Screen() {
        combo->setObjectName("ComboBox1");
        combo->addItems({"SANE: test", "Folder: /scans"});
        edit->setObjectName("patch_export");
        check->setObjectName("cxCheckBox3");
    }
};

} // namespace

TEST(FormStorage, SavesOnCloseAndRestoresOnShow) {
    IniFile ini(AppConfigFile("Quoralis.ini"));
    const QStringList props = {"ComboBox1.Text", "patch_export.Text", "cxCheckBox3.Checked", "Missing1.Text"};
    {
        Screen screen;
        new FormStorage(&screen.form, &ini, "scanner_menu_f", props);
        screen.form.show();
        screen.combo->setCurrentIndex(1);
        screen.edit->setText("/home/u/pdf");
        screen.check->setChecked(true);
        screen.form.close();
    }
    // Only the three widgets that exist are written, each key being the property with its dot
    // turned into an underscore; Missing1 has no widget and leaves no key.
    EXPECT_EQ(readAll(ini.fileName()), "[scanner_menu_f]\nComboBox1_Text=Folder: /scans\n"
                                       "patch_export_Text=/home/u/pdf\ncxCheckBox3_Checked=TRUE\n");
    Screen again;
    new FormStorage(&again.form, &ini, "scanner_menu_f", props);
    // Still the first item before show(), so values are restored when the dialog is shown, not
    // when the storage is built.
    EXPECT_EQ(again.combo->currentIndex(), 0);
    again.form.show();
    EXPECT_EQ(again.combo->currentText(), "Folder: /scans");
    EXPECT_EQ(again.edit->text(), "/home/u/pdf");
    EXPECT_TRUE(again.check->isChecked());
}

TEST(FormStorage, ReadsBooleanWordsAndLeavesMissingValues) {
    IniFile ini(AppConfigFile("Quoralis.ini"));
    ini.writeString("user_request_approve_f", "cxCheckBox3_Checked", "Y");
    Screen screen;
    screen.edit->setText("default");
    FormStorage storage(&screen.form, &ini, "user_request_approve_f",
                        {"cxCheckBox3.Checked", "patch_export.Text"});
    storage.restore();
    EXPECT_TRUE(screen.check->isChecked());
    // No patch_export_Text key exists in the section, so the text set beforehand is kept.
    EXPECT_EQ(screen.edit->text(), "default");
    EXPECT_EQ(FormStorage::keyOf("cxCheckBox3.Checked"), "cxCheckBox3_Checked");
}
