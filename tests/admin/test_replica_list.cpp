/*
 * Tests for the replica list screen TReplication_F. The helpers edit its ClientDataSet replcds
 * directly, or type through the grid's password delegate. Button4Click applies every pending edit,
 * and Stored() then reads back what reached replicate_slave. Dialogs() records each message the
 * screen raises, so the tests can check both the dialog text and the saved rows. The tests cover
 * enciphered and masked passwords, password length limits, refusal of the archive itself, a
 * refused apply that leaves edits pending, changing one of two identical rows, and commands on an
 * empty list.
 */
#include "admin/Replication_U.h"
#include "admin/replica_password_delegate.h"
#include "platform/crypto/password_cipher.h"
#include "tests/admin/replica_fixture.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/qstring_print.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Expected stored text is built with the same cipher and key phrase, so the tests rely on one
// clear text always enciphering to the same stored value.
QString Enciphered(const QString& clear) { return EncipherPassword(clear, PasswordKeyPhrase()); }

// Types the password into the cell's password box, as the operator does.
void TypePassword(TReplication_F& screen, int row, const QString& clear) {
    // Column 3 holds the password; the other tests read the mask from this same column.
    QAbstractItemDelegate* delegate = screen.DBGrid1->View()->itemDelegateForColumn(3);
    const QModelIndex index = screen.DBGrid1->Model()->index(row, 3);
    // The editor is made by hand with a default style option, not opened by the view, so the
    // unique_ptr is what deletes it.
    std::unique_ptr<QWidget> editor(delegate->createEditor(screen.DBGrid1->View()->viewport(), {}, index));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText(clear);
    // QLineEdit::setText clears the modified flag, so it is set again to make the text look typed.
    edit->setModified(true);
    // Writing through the delegate runs its own handling of the password; a too-long password
    // raises its dialog here, before any save.
    delegate->setModelData(edit, screen.DBGrid1->Model(), index);
}

// Edits stay pending in the dataset until Button4Click applies them.
void SetText(ClientDataSet& ds, int row, const char* field, const QString& value) {
    ds.MoveTo(row);
    ds.Edit();
    ds.FieldByName(QLatin1String(field)).SetValue(value);
    ds.Post();
}

// The new row gets username "repl" and no password; TypePassword adds one when a test needs it.
void AppendReplica(ClientDataSet& ds, const QString& host, const QString& database) {
    ds.Append();
    ds.FieldByName(QStringLiteral("host")).SetValue(host);
    ds.FieldByName(QStringLiteral("database")).SetValue(database);
    ds.FieldByName(QStringLiteral("username")).SetValue(QStringLiteral("repl"));
    ds.Post();
}

class ReplicaListTest : public ReplicaDbTest {
protected:
    void SetUp() override {
        ReplicaDbTest::SetUp();
        CreateReplicaList();
        // Saving leaves a log table with its auto-increment alone.
        archive->Execute(QStringLiteral("create table replicate_log (event_id int not null auto_increment, "
                                        "event_time datetime, client varchar(20), `sql` longtext, unique key "
                                        "(event_id)) engine=MyISAM"));
    }
    // The password is stored exactly as given, enciphered or legacy clear, and the values are
    // spliced into the SQL text, so callers pass no single quotes.
    void Insert(const QString& host, const QString& password) {
        archive->Execute("insert into replicate_slave (host, `database`, username, password) values ('" +
                         host + "', 'rdb', 'repl', '" + password + "')");
    }
    // Each row comes back as host|database|username|password, the shape the expected lists use.
    QStringList Stored() {
        return Lines(*archive, "select host, `database`, username, password from replicate_slave");
    }
};

// Both stored forms load as clear text into CurrentReplica, yet the grid only ever paints the
// mask.
TEST_F(ReplicaListTest, PasswordsAreReadInClearAndShownMasked) {
    Insert(QStringLiteral("a"), Enciphered(QStringLiteral("s3cret-ไทย")));
    Insert(QStringLiteral("b"), QStringLiteral("legacy-clear"));
    TReplication_F screen;
    screen.FormShow();
    const QStringList clear = {QStringLiteral("s3cret-ไทย"), QStringLiteral("legacy-clear")};
    for (int row = 0; row < 2; ++row) {
        screen.replcds.MoveTo(row);
        EXPECT_EQ(CurrentReplica(screen.replcds).password, clear[row]);
        const QModelIndex index = screen.DBGrid1->Model()->index(row, 3);
        const auto* delegate =
            qobject_cast<QStyledItemDelegate*>(screen.DBGrid1->View()->itemDelegateForColumn(3));
        ASSERT_TRUE(delegate);
        // displayText is what the grid paints, so the model value is passed through it as the view
        // would.
        const QString shown = delegate->displayText(index.data(Qt::DisplayRole), QLocale());
        EXPECT_EQ(shown, ReplicaPasswordMask);
    }
}

// ChangeCount 0 after the save shows the appended row was applied, not left pending.
TEST_F(ReplicaListTest, NewReplicaIsSavedWithItsPasswordEnciphered) {
    TReplication_F screen;
    screen.FormShow();
    AppendReplica(screen.replcds, QStringLiteral("/run/replica.sock"), QStringLiteral("rdb"));
    TypePassword(screen, 0, QStringLiteral("eighteen-chars-pw"));
    screen.Button4Click();
    EXPECT_TRUE(Dialogs().texts().isEmpty()) << Dialogs().texts().join('\n').toStdString();
    EXPECT_EQ(Stored(),
              QStringList{"/run/replica.sock|rdb|repl|" + Enciphered(QStringLiteral("eighteen-chars-pw"))});
    EXPECT_EQ(screen.replcds.ChangeCount(), 0);
}

// The limit counts characters: 18 non-ASCII characters still fit, though they take more bytes than
// 18 in UTF-8.
TEST_F(ReplicaListTest, PasswordLengthIsCheckedAgainstTheColumn) {
    struct Case {
        const char* name;
        QString clear;
        bool fits;
    } cases[] = {
        {"18 characters", QString(18, 'x'), true},
        {"19 characters", QString(19, 'x'), false},
        {"18 Thai characters", QString(18, QChar(0x0E01)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from one stored row whose password is "before".
        archive->Execute(QStringLiteral("delete from replicate_slave"));
        Insert(QStringLiteral("a"), Enciphered(QStringLiteral("before")));
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReplication_F screen;
        screen.FormShow();
        TypePassword(screen, 0, c.clear);
        // A dialog appears at typing time only when the password does not fit.
        EXPECT_EQ(Dialogs().texts().isEmpty(), c.fits) << Dialogs().texts().join('\n').toStdString();
        screen.Button4Click();
        // A refused password leaves "before" in place after the save.
        EXPECT_EQ(Stored(),
                  QStringList{"a|rdb|repl|" + Enciphered(c.fits ? c.clear : QStringLiteral("before"))});
    }
}

// The second case keeps host+database the same joined text but moves the boundary, and it is still
// refused.
TEST_F(ReplicaListTest, TheArchiveItselfIsRefusedAndNothingIsSaved) {
    struct Case {
        const char* name;
        QString host;
        QString database;
    } cases[] = {
        {"same host and database", archive->HostName, database},
        {"one letter moved from database to host", archive->HostName + database.left(1), database.mid(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().clear();
        Dialogs().acceptMessages();
        TReplication_F screen;
        screen.FormShow();
        AppendReplica(screen.replcds, QStringLiteral("first"), QStringLiteral("rdb"));
        AppendReplica(screen.replcds, c.host, c.database);
        screen.Button4Click();
        // The message puts \r between its text and host/database.
        EXPECT_EQ(Dialogs().texts(),
                  QStringList{"Invalid host/database detected !!! \r" + c.host + "/" + c.database});
        // The valid row "first" is not saved either; one refused row stops the whole save.
        EXPECT_TRUE(Stored().isEmpty());
    }
}

TEST_F(ReplicaListTest, RefusedApplyKeepsTheEditsPendingAndSavesNone) {
    Insert(QStringLiteral("a"), Enciphered(QStringLiteral("pw")));
    Dialogs().acceptMessages();
    TReplication_F screen;
    screen.FormShow();
    SetText(screen.replcds, 0, "username", QStringLiteral("changed"));
    // The edit is valid but the appended row is not, so the apply fails with one rejected row.
    AppendReplica(screen.replcds, QString(60, 'h'), QStringLiteral("rdb")); // longer than host's 50
    screen.Button4Click();
    ASSERT_EQ(Dialogs().texts().size(), 1);
    EXPECT_TRUE(Dialogs().texts().front().startsWith(QStringLiteral("บันทึกรายการ Slave ไม่สำเร็จ 1 รายการ")))
        << (Dialogs().texts().front()).toStdString();
    EXPECT_EQ(Stored(), QStringList{"a|rdb|repl|" + Enciphered(QStringLiteral("pw"))});
    // Both the edit and the append stay pending, which gives 2.
    EXPECT_EQ(screen.replcds.ChangeCount(), 2);
}

// The stored rows are identical, so the change has to touch row 1 alone. An edited legacy-clear
// row comes back enciphered.
TEST_F(ReplicaListTest, OneOfTwoEqualRowsChangesAlone) {
    struct Case {
        const char* name;
        QString stored;
        bool remove;
    } cases[] = {
        {"enciphered, edited", Enciphered(QStringLiteral("pw")), false},
        {"enciphered, removed", Enciphered(QStringLiteral("pw")), true},
        {"legacy clear, edited", QStringLiteral("pw"), false},
        {"legacy clear, removed", QStringLiteral("pw"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->Execute(QStringLiteral("delete from replicate_slave"));
        Insert(QStringLiteral("twin"), c.stored);
        Insert(QStringLiteral("twin"), c.stored);
        Dialogs().clear();
        TReplication_F screen;
        screen.FormShow();
        // Row 1 is chosen so the target is not the first match a lookup by value would find.
        screen.replcds.MoveTo(1);
        if (c.remove) {
            Dialogs().answer(mrYes);
            screen.Removeslave1Click();
            EXPECT_EQ(Dialogs().texts(), QStringList{"Please confirm remove slave rdb@twin"});
            // A confirmed removal stays pending until Button4Click.
            EXPECT_EQ(Stored().size(), 2) << "removed before Save";
        } else {
            SetText(screen.replcds, 1, "username", QStringLiteral("other"));
        }
        screen.Button4Click();
        QStringList expected{"twin|rdb|repl|" + c.stored};
        if (!c.remove)
            expected.append("twin|rdb|other|" + Enciphered(QStringLiteral("pw")));
        QStringList stored = Stored();
        // The select has no order, so both lists are sorted before they are compared.
        stored.sort();
        expected.sort();
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(ReplicaListTest, EveryCommandRefusesAnEmptyList) {
    TReplication_F screen;
    screen.FormShow();
    Dialogs().acceptMessages();
    // Each command is a member pointer called on the same screen, and each must show exactly one
    // error box.
    for (auto command :
         {&TReplication_F::InitialImport1Click, &TReplication_F::InitialImportmysqldumpexe1Click,
          &TReplication_F::Removeslave1Click, &TReplication_F::CheckRecordMasterSlave1Click}) {
        Dialogs().clear();
        (screen.*command)();
        ASSERT_EQ(Dialogs().requests().size(), 1);
        EXPECT_EQ(Dialogs().requests().front().kind, DialogKind::ErrorBox);
        EXPECT_EQ(Dialogs().requests().front().text, QStringLiteral("Invalid slave data"));
    }
}

} // namespace
