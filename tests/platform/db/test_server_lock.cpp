#include "platform/db/server_lock.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/qstring_print.h"

#include <QRegularExpression>

#include <stdexcept>

using ServerLockTest = DbTest;

namespace {

// Whether the session gets the lock at once; it is released again then.
bool freeFor(Connection& session, const QString& name) {
    const ServerLock lock(session, name, 0);
    return lock.held();
}

// Whether the server itself sees the lock held.
bool heldOnServer(Connection& session, const QString& name) {
    const DataPacket used = session.Open("select is_used_lock('" + name + "') is not null");
    return used.rows.front().front().toInt() == 1;
}

} // namespace

// Names that fit the server's limit stay readable; longer ones become the prefix and a digest, which
// the server accepts as a lock name and which tells two keys apart.
TEST_F(ServerLockTest, NamesFitTheServerAndKeepKeysApart) {
    const QString longDatabase(60, QLatin1Char('d'));
    struct Case {
        const char* name;
        QString prefix;
        QStringList key;
        QString expected; // empty: a digest
    };
    const Case cases[] = {
        {"short", "zev_patient", {"archive", "30001"}, "zev_patient:archive|30001"},
        {"exactly the limit", "p", {QString(62, QLatin1Char('k'))}, "p:" + QString(62, QLatin1Char('k'))},
        {"long", "zev_visit_ipd", {longDatabase, "30001", "680000001", "01", "2024-03-15"}, {}},
        {"thai", "zev_patient", {longDatabase, QStringLiteral("ก๐๑๒")}, {}},
    };
    const QRegularExpression digest(QStringLiteral("^[a-z_]+:[0-9a-f]{40}$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = ServerLockName(c.prefix, c.key);
        EXPECT_LE(name.size(), ServerLockNameLimit);
        if (!c.expected.isEmpty())
            EXPECT_EQ(name, c.expected);
        else
            EXPECT_TRUE(digest.match(name).hasMatch()) << name.toStdString();
        const ServerLock lock(*db, name, 0);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(heldOnServer(*db, name));
    }
    QStringList other = cases[2].key;
    other[2] = QStringLiteral("680000002");
    EXPECT_NE(ServerLockName(QStringLiteral("zev_visit_ipd"), other),
              ServerLockName(QStringLiteral("zev_visit_ipd"), cases[2].key));
    EXPECT_EQ(ServerLockName(QStringLiteral("zev_visit_ipd"), cases[2].key),
              ServerLockName(QStringLiteral("zev_visit_ipd"), cases[2].key));
}

// A lock held by one session keeps another out for the wait, and is free again once the holder's
// scope ends, also when an exception ends it.
TEST_F(ServerLockTest, HeldUntilTheScopeEndsOnEveryPath) {
    auto other = Connect({}, QStringLiteral("other"));
    const QString name = ServerLockName(QStringLiteral("test"), {database, QStringLiteral("row 1")});
    {
        const ServerLock lock(*db, name, 5);
        ASSERT_TRUE(lock.held());
        const ServerLock waited(*other, name, 1);
        EXPECT_FALSE(waited.held());
        EXPECT_EQ(waited.statementText(), "GET_LOCK('" + name + "', 1)");
    }
    EXPECT_TRUE(freeFor(*other, name));
    try {
        const ServerLock lock(*db, name, 5);
        EXPECT_FALSE(freeFor(*other, name));
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(freeFor(*other, name));
    EXPECT_FALSE(heldOnServer(*other, name));
}
