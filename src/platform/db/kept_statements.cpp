/*
 * Keeps up to eight prepared statements for each MySQL session in one process-wide map, behind a
 * single mutex. Each session's list runs from the least to the most recently used statement.
 * KeptStatement moves a hit to the back. KeepStatement closes and drops the front entry when the
 * list is full. ForgetStatement closes one statement, and CloseSession closes all of a session's
 * statements before closing the session itself.
 */
#include "platform/db/kept_statements.h"

#include <QMutex>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// This is a limit per session: a ninth KeepStatement call closes that session's oldest statement.
constexpr size_t kMostKept = 8;

struct Kept {
    QByteArray text;
    MYSQL_STMT* statement;
};

// Per session, the least recently used first.
using KeptBySession = std::map<MYSQL*, std::vector<Kept>>;

QMutex& keptLock() {
    static QMutex lock;
    return lock;
}

KeptBySession& kept() {
    static KeptBySession sessions;
    return sessions;
}

} // namespace

MYSQL_STMT* KeptStatement(MYSQL* session, const QByteArray& text) {
    const QMutexLocker locker(&keptLock());
    const auto found = kept().find(session);
    if (found == kept().end())
        return nullptr;
    std::vector<Kept>& list = found->second;
    const auto item = std::find_if(list.begin(), list.end(), [&](const Kept& k) { return k.text == text; });
    if (item == list.end())
        return nullptr;
    // Rotating the hit to the end keeps the others in their order and makes it the most recently
    // used; with A B C, finding A gives B C A.
    std::rotate(item, item + 1, list.end());
    return list.back().statement;
}

void KeepStatement(MYSQL* session, const QByteArray& text, MYSQL_STMT* statement) {
    const QMutexLocker locker(&keptLock());
    std::vector<Kept>& list = kept()[session];
    if (list.size() == kMostKept) {
        mysql_stmt_close(list.front().statement);
        list.erase(list.begin());
    }
    list.push_back({text, statement});
}

void ForgetStatement(MYSQL* session, MYSQL_STMT* statement) {
    const QMutexLocker locker(&keptLock());
    const auto found = kept().find(session);
    if (found == kept().end())
        return;
    std::vector<Kept>& list = found->second;
    const auto item =
        std::find_if(list.begin(), list.end(), [&](const Kept& k) { return k.statement == statement; });
    if (item == list.end())
        return;
    mysql_stmt_close(item->statement);
    list.erase(item);
}

void CloseSession(MYSQL* session) {
    {
        const QMutexLocker locker(&keptLock());
        const auto found = kept().find(session);
        if (found != kept().end()) {
            for (const Kept& k : found->second)
                mysql_stmt_close(k.statement);
            kept().erase(found);
        }
    }
    // The statements are closed first, while the session they belong to is still open.
    mysql_close(session);
}
