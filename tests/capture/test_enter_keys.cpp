/*
 * Opens each of six screens, presses Return and Enter in every widget that takes keys, and expects
 * no button click, no modal, no message box and no closed screen. KeyTakers picks the widgets and
 * NameOf gives each one a name that the table's covers lists can match. EnterReactions records
 * clicks through slots connected to every button, shows the screen again whenever a key hid it,
 * and then adds the modals that the shared modal script saw open. The fixture fixes the clock and
 * scan folders and seeds archive rows before any screen is built, and its TearDown undoes those
 * settings before the base teardown runs.
 */
#include "archive/preview_scan_other_u.h"
#include "archive/zev_cover_sheet_u.h"
#include "capture/scanner_loterry_u.h"
#include "capture/scanner_menu_ipd_u.h"
#include "capture/scanner_menu_other_u.h"
#include "platform/barcode/ievision_plugin.h"
#include "platform/os/clock.h"
#include "platform/scan/scan_sources.h"
#include "tests/capture/lottery_capture_fixture.h"
#include "tests/capture/preview_scan_ipd_fixture.h"
#include "tests/capture/sane_test_config.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTest>

#include <functional>

namespace {

// The fixed day used by the clock, the two admissions, the archive document, the OPD visit and the
// cover sheet.
const QDate March10(2024, 3, 10);

// The widgets of a shown screen that take keys: edits, dates, lists, grids, the page and PDF views.
// The edit inside a date or a drop-down list is its owner's.
QList<QWidget*> KeyTakers(QWidget& screen) {
    QList<QWidget*> takers;
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        // Widgets that cannot take focus, are hidden within the screen or are disabled get no key.
        // Buttons are never key targets here; their clicks are only watched.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&screen) || !widget->isEnabled() ||
            qobject_cast<QAbstractButton*>(widget))
            continue;
        // The line edit inside a spin box or combo box is skipped, so each key reaches the owner
        // once and is listed under the owner's name.
        const QWidget* owner = widget->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))
            continue;
        takers.append(widget);
    }
    return takers;
}

QString NameOf(const QWidget& widget) {
    QString name = widget.objectName();
    // Walks up through the parents until one has an object name, so an unnamed QTableView under
    // cxGrid1 becomes "QTableView in cxGrid1". The name stays empty when no ancestor is named.
    for (const QWidget* up = widget.parentWidget(); name.isEmpty() && up; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            name = QString::fromLatin1(widget.metaObject()->className()) + " in " + up->objectName();
    return name;
}

// Return and Enter in each widget that takes keys: what they pressed, opened or closed.
QStringList EnterReactions(QDialog& screen, QStringList& tried) {
    QStringList reactions;
    for (QAbstractButton* button : screen.findChildren<QAbstractButton*>())
        QObject::connect(button, &QAbstractButton::clicked, &screen,
                         [&reactions, button] { reactions.append(button->objectName() + " pressed"); });
    for (QWidget* widget : KeyTakers(screen)) {
        const QString name = NameOf(*widget);
        tried.append(name);
        // Both keys are tried because Qt reports the main Return key and the keypad Enter key as
        // different keys.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // Focus is set again before each key, since the previous key may have moved it.
            widget->setFocus();
            QTest::keyClick(widget, key);
            // A screen closed by a key is recorded and shown again, so the widgets after it still
            // get their keys on a visible screen.
            if (!screen.isVisible()) {
                reactions.append("Enter in " + name + " closed the screen");
                screen.show();
            }
        }
    }
    // Modals are read once, after every key has been sent, so the list holds whatever the script
    // recorded during the run.
    for (const QString& opened : Modals().opened())
        reactions.append(opened + " opened");
    return reactions;
}

// SetUp seeds two admissions dated on the fixed day, one archive document, one OPD visit and an
// active cover sheet for that visit. TearDown clears the scan-folder variable, resets the scan
// sources and the clock, and only then runs the base teardown.
class EnterInTheScreens : public PreviewScanIpdTest {
protected:
    void SetUp() override {
        PreviewScanIpdTest::SetUp();
        UseSaneTestDevices(0);
        UseScanFolders({TestHome()});
        IeVisionPlugin::instance().load(FindIeVisionPlugin());
        SetClock([] { return QDateTime(March10, QTime(9, 0)); });
        addAdmission({QStringLiteral("670000001"), QStringLiteral("1001"), QStringLiteral("2024-03-10")});
        addAdmission({QStringLiteral("670000002"), QStringLiteral("1002"), QStringLiteral("2024-03-10")});
        archiveExecute(
            QStringLiteral("insert into zev_other (other_id, document_title, other_type, date_input, "
                           "year, month) values (51, 'ใบเสร็จ', '1', '2024-03-10', '2024', '03')"));
        archiveExecute(
            QStringLiteral("insert into zev_visit_opd (visit_opd_id, vn, hn, spclty, vstdate) values "
                           "(1, '670310080000', '1001', '01', '2024-03-10')"));
        archiveExecute(QStringLiteral("insert into zev_cover_sheet (cover_sheet_id, vn, hn, spclty, active) "
                                      "values (1, '670310080000', '1001', '01', 'Y')"));
    }
    void TearDown() override {
        qunsetenv("QUORALIS_SCAN_FOLDERS");
        ScanSources::instance().reset();
        SetClock({});
        PreviewScanIpdTest::TearDown();
    }
};

// An empty covers list, as for the lottery and inpatient capture screens, checks only that no key
// caused a reaction.
TEST_F(EnterInTheScreens, PressesNothingAndClosesNothing) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        QStringList covers; // key takers the table must have tried
    } screens[] = {
        {"inpatient viewer",
         [] { return std::make_unique<Tpreview_scan_ipd_f>(); },
         {"vstdate", "hn_search", "an_search", "QTableView in cxGrid1", "QTableView in cxGrid2"}},
        {"general viewer",
         [] { return std::make_unique<Tpreview_scan_other_f>(); },
         {"vstdate", "document_title_search", "document_id_search", "cxGrid1DBTableView1"}},
        {"confidential register",
         [] { return std::make_unique<Tzev_cover_sheet_f>(); },
         {"vstdate1", "vstdate2", "QTableView in cxGrid1"}},
        {"lottery capture", [] { return std::make_unique<Tscanner_loterry_f>(); }, {}},
        {"inpatient capture", [] { return std::make_unique<Tscanner_menu_ipd_f>(); }, {}},
        {"general capture",
         [this] { return std::make_unique<Tscanner_menu_other_f>(nullptr, backupRoot); },
         {"cxDBTextEdit1"}},
    };
    // Message boxes are answered instead of blocking the test, and the texts they show stay
    // recorded so they can be checked.
    Dialogs().acceptMessages();
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<QDialog> screen = s.open();
        screen->show();
        // Lets the shown screen handle its pending events first; clear() then drops messages
        // raised while opening, so only messages caused by keys are counted.
        QCoreApplication::processEvents();
        Dialogs().clear();
        QStringList tried;
        EXPECT_EQ(EnterReactions(*screen, tried), QStringList());
        for (const QString& name : s.covers)
            EXPECT_TRUE(tried.contains(name))
                << name.toStdString() << " among " << tried.join(", ").toStdString();
        EXPECT_EQ(Dialogs().texts(), QStringList());
        EXPECT_TRUE(screen->isVisible());
    }
}

} // namespace
