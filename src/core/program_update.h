#pragma once
// The program update: the signed download, its check against the pinned key, and the start.
#include "platform/os/http_get.h"

#include <QByteArray>
#include <QString>

QString ProgramUpdateTarget();
// The address as the archive records it, percent-encoded once where the URL needs it (a blank, Thai
// letters), already encoded parts left as they are; no fragment.
QString DownloadAddress(const QString& url);
// The download address with ".sig" after its path, the query kept.
QString SignatureAddress(const QString& url);
// The key of "UpdatePublicKey"; throws naming the setting when it is missing or malformed.
QByteArray TrustedUpdateKey();
// The trimmed url of the program's zev_patch row; throws "Invalid Upgrade URL" when there is none.
QString ProgramUpdateAddress();
// Deletes an earlier target, downloads signature and file, checks the bytes and writes the target
// (mode 0700). Throws on any failure, with nothing written.
QString DownloadVerifiedUpdate(const QString& url, const HttpGetOptions& fileProgress);
// Starts the target without waiting; a failed start deletes it and throws naming it.
void StartProgramUpdate(const QString& target);
