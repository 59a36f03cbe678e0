/*
 * Exercises three widgets. NavBar is checked for its groups, items, click signals, bold active
 * header and image sizes. StatusPanels is checked for fixed panel widths that grow to fit long
 * text. FindOpenForm must find an existing top-level widget of a class or of one derived from it.
 */
#include "platform/ui/nav_bar.h"
#include "platform/ui/open_forms.h"
#include "platform/ui/status_panels.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(NavBar, GroupsItemsAndClicks) {
    NavBar bar;
    NavBarGroup* main = bar.addGroup("g_main", "เมนูหลัก");
    NavBarGroup* exit = bar.addGroup("g_exit", "exit");
    NavBarItem* first = main->addItem("item_a", "รายการ ก");
    NavBarItem* hidden = main->addItem("item_b", "b");
    NavBarItem* disabled = main->addItem("item_c", "----");
    hidden->setVisible(false);
    disabled->setEnabled(false);
    bar.show();

    // The first group added is active without being chosen.
    EXPECT_EQ(bar.activeGroupIndex(), 0);
    EXPECT_EQ(bar.item("item_a"), first);
    EXPECT_EQ(bar.item("nothing"), nullptr);
    EXPECT_EQ(main->caption(), "เมนูหลัก");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    QSignalSpy items(&bar, &NavBar::itemClicked);
    QSignalSpy groups(&bar, &NavBar::groupClicked);
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(disabled, Qt::LeftButton);
    QTest::mouseClick(exit->header(), Qt::LeftButton);
    // The click on the disabled item emits nothing and the header click emits only groupClicked,
    // so each spy holds exactly one signal.
    ASSERT_EQ(items.count(), 1);
    EXPECT_EQ(items.at(0).at(0).value<NavBarItem*>(), first);
    ASSERT_EQ(groups.count(), 1);
    EXPECT_EQ(groups.at(0).at(0).value<NavBarGroup*>(), exit);

    bar.setActiveGroupIndex(1);
    EXPECT_EQ(bar.activeGroupIndex(), 1);
    EXPECT_TRUE(exit->header()->font().bold());
    EXPECT_FALSE(main->header()->font().bold());
    // Index 5 is out of range and is ignored, leaving group 1 active.
    bar.setActiveGroupIndex(5);
    EXPECT_EQ(bar.activeGroupIndex(), 1);
    const int large = first->iconSize().width();
    main->setSmallImages(true);
    EXPECT_TRUE(main->smallImages());
    EXPECT_LT(first->iconSize().width(), large);
    // An item added while the group uses small images gets the small size at once.
    EXPECT_EQ(main->addItem("item_d", "d")->iconSize(), first->iconSize());
    main->setSmallImages(false);
    EXPECT_EQ(first->iconSize().width(), large);
}

TEST(StatusPanels, GivenWidthsWiderWhenTheTextNeedsIt) {
    StatusPanels bar({70, 120, 40});
    ASSERT_EQ(bar.panelCount(), 3);
    bar.setPanelText(1, "host/db");
    const QString longText = "ComputerName : a-long-workstation-name.example | 192.168.100.200";
    bar.setPanelText(2, longText);
    EXPECT_EQ(bar.panelText(1), "host/db");
    for (int i = 0; i < 3; ++i) {
        // Every panel is fixed at a single width, its minimum equal to its maximum.
        EXPECT_EQ(bar.panel(i)->minimumWidth(), bar.panel(i)->maximumWidth());
    }
    EXPECT_EQ(bar.panel(0)->maximumWidth(), 70);
    EXPECT_EQ(bar.panel(1)->maximumWidth(), 120);
    // Panel 2 was given 40 but grows until the long text fits inside its contents; once cleared,
    // it shrinks back to 40.
    EXPECT_GT(bar.panel(2)->contentsRect().width(), bar.panel(2)->fontMetrics().horizontalAdvance(longText));
    bar.setPanelText(2, "");
    EXPECT_EQ(bar.panel(2)->maximumWidth(), 40);
}

// Q_OBJECT gives each class its own meta-object carrying the inheritance that FindOpenForm
// compares; this needs the moc include at the end.
class TraceWindow : public QDialog {
    Q_OBJECT
};

class SpecialTraceWindow : public TraceWindow {
    Q_OBJECT
};

TEST(FindOpenForm, FindsTheClassOrADerivedOne) {
    EXPECT_EQ(FindOpenForm<TraceWindow>(), nullptr);
    QMainWindow other;
    SpecialTraceWindow special;
    EXPECT_EQ(FindOpenForm<TraceWindow>(), &special);
    EXPECT_EQ(FindOpenForm<SpecialTraceWindow>(), &special);
    // The overload taking a QMetaObject finds the window without a template argument.
    EXPECT_EQ(FindOpenForm(QMainWindow::staticMetaObject), &other);
    EXPECT_EQ(FindOpenForm<QLabel>(), nullptr);
}

#include "test_widgets.moc"
