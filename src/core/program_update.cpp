/*
 * Fetches a program update, verifies it and starts it. ProgramUpdateAddress reads the download URL
 * from the archive. DownloadVerifiedUpdate fetches the detached signature and the file, checks the
 * file against the Ed25519 key from the installation settings, and only then writes it to a fixed
 * temp path. StartProgramUpdate runs that file. Every failure throws runtime_error with a message
 * for the user.
 */
#include "core/program_update.h"

#include "core/data_routines.h"
#include "core/installation_settings.h"
#include "platform/crypto/signature_check.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/run_process.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

} // namespace

QString ProgramUpdateTarget() { return GetTempFolder() + QStringLiteral("Quoralis_update.exe"); }

QString DownloadAddress(const QString& url) {
    // TolerantMode encodes raw characters such as blanks but leaves existing %xx escapes alone, so
    // a URL already stored encoded is not encoded twice.
    return QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
}

QString SignatureAddress(const QString& url) {
    QUrl address(DownloadAddress(url), QUrl::StrictMode);
    // The path is read fully encoded and set back in StrictMode, so ".sig" is appended without
    // touching the existing escapes. Only the path changes, so the query stays.
    address.setPath(address.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::StrictMode);
    return address.toString(QUrl::FullyEncoded);
}

QByteArray TrustedUpdateKey() {
    const QString text = UpdatePublicKeyText();
    // Exactly 64 hex digits decode to the 32-byte key. The pattern is checked first because
    // fromHex skips invalid characters without complaint.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(text).hasMatch())
        Fail(QStringLiteral("ไม่มีกุญแจสาธารณะสำหรับตรวจลายเซ็นโปรแกรมใหม่: ตั้งค่า UpdatePublicKey "
                            "(64 hexadecimal digits) ในส่วน INSTALLATION ของ %1")
                 .arg(InstallationSettingsFile()));
    return QByteArray::fromHex(text.toLatin1());
}

QString ProgramUpdateAddress() {
    const DbValue url = ArchiveGetSqlValue(
        QStringLiteral("select url from zev_patch where filename = :filename"), {DbValue(AppExeName)});
    // No row, a null url and an all-blank url all end as an empty address.
    const QString address = url.isEmpty() ? QString() : url.toString().trimmed();
    if (address.isEmpty())
        Fail(QStringLiteral("Invalid Upgrade URL"));
    return address;
}

QString DownloadVerifiedUpdate(const QString& url, const HttpGetOptions& fileProgress) {
    const QByteArray key = TrustedUpdateKey();
    const QString target = ProgramUpdateTarget();
    // The earlier file is removed first, so a later failure leaves no old download at the target.
    if (QFile::exists(target) && !QFile::remove(target))
        Fail(QStringLiteral("ลบแฟ้มเดิมไม่ได้: %1").arg(target));
    HttpGetOptions signatureOptions;
    // The signature request copies only the two timeouts, not the rest of the file's options.
    signatureOptions.connectTimeoutSeconds = fileProgress.connectTimeoutSeconds;
    signatureOptions.stallTimeoutSeconds = fileProgress.stallTimeoutSeconds;
    const QByteArray signature = HttpGet(SignatureAddress(url), signatureOptions);
    const QByteArray file = HttpGet(DownloadAddress(url), fileProgress);
    // The check runs over the bytes in memory, before anything is written, so a file that fails it
    // never reaches the disk.
    if (!VerifyEd25519Signature(key, file, signature))
        Fail(QStringLiteral("Invalid signature : ") + target);
    WriteFileAtomically(target, file, 0700);
    return target;
}

void StartProgramUpdate(const QString& target) {
    // A nonzero result counts as started. On zero the download is removed so it cannot be run
    // later, and the call throws.
    if (StartProcessDetached(target) != 0)
        return;
    QFile::remove(target);
    Fail(QStringLiteral("เริ่มโปรแกรมใหม่ไม่ได้: %1").arg(target));
}
