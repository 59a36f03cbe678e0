/*
 * Checks a typed ticket name and renames the ticket file. CheckNewTicketName classifies the name.
 * RenameTicketFile builds the target from the folder, the name and ".tif", asks about overwriting
 * only when that target exists, and moves the file with a single rename call.
 */
#include "capture/ticket_rename.h"

#include "capture/code_file_name.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

const QString kTicketSuffix = QStringLiteral(".tif");

bool HoldsPathOrControlCharacter(const QString& name) {
    for (const QChar c : name) {
        // Separators and control characters are refused so that the name stays one entry in the
        // folder.
        if (c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

bool IsSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    // Both files must exist, so two missing paths never count as the same file.
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

NewTicketName CheckNewTicketName(const QString& name, const QString& oldEntry) {
    if (name.isEmpty())
        return NewTicketName::Empty;
    if (name == oldEntry)
        return NewTicketName::Ok;
    if (!IsAllowedNewBaseName(name, WorkFolderKind::Lottery) || HoldsPathOrControlCharacter(name) ||
        (name + kTicketSuffix).toUtf8().size() > NAME_MAX)
        return NewTicketName::Refused;
    return NewTicketName::Ok;
}

TicketRenameResult RenameTicketFile(const TicketRename& rename,
                                    const std::function<bool()>& confirmOverwrite) {
    const QString target = QDir(rename.folder).filePath(rename.newName + kTicketSuffix);
    if (QFileInfo::exists(target)) {
        // These checks run before confirmOverwrite, so the user is not asked when the target is
        // the entry's own file. A declined overwrite also leaves the file unchanged.
        if (rename.newName == rename.oldEntry || IsSameFile(target, rename.oldPath) || !confirmOverwrite())
            return {TicketRenameOutcome::Unchanged};
    }
    if (std::rename(QFile::encodeName(rename.oldPath).constData(), QFile::encodeName(target).constData()) !=
        0)
        return {TicketRenameOutcome::Failed, errno};
    return {TicketRenameOutcome::Renamed};
}
