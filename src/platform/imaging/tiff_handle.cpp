/*
 * Wraps libtiff file access so that libtiff failures become a TiffError naming the file. Each
 * handle registers its own error and warning callbacks, which keep the last error text and count
 * the JPEG decoder's warnings. check, checkClean and checkDecoded turn that state into exceptions
 * through fail. StagedTiffFile runs a writing body on a temporary sibling and closes it there;
 * only commit renames it over the target, and a failed or uncommitted write removes the temporary.
 */
#include "platform/imaging/tiff_handle.h"

#include "platform/os/atomic_file.h"

#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// Drops every message, so libtiff's process-wide handlers print nothing.
void silentHandler(const char*, const char*, va_list) {}

} // namespace

void InstallTiffErrorHandlers() {
    static std::once_flag once;
    // call_once makes repeated calls from every constructor cost nothing after the first, from any
    // thread.
    std::call_once(once, [] {
        TIFFSetErrorHandler(silentHandler);
        TIFFSetWarningHandler(silentHandler);
    });
}

TiffHandle::TiffHandle(const QString& path, const char* mode) : m_path(path) {
    InstallTiffErrorHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // The callbacks receive this as their user pointer, which is why the handle cannot be copied.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffHandle::onError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffHandle::onWarning, this);
    m_tif = TIFFOpenExt(QFile::encodeName(path).constData(), mode, options);
    TIFFOpenOptionsFree(options);
    // An empty text makes fail use the message the error callback captured; the fixed text is only
    // for an open that failed without one.
    if (!m_tif)
        fail(m_lastError.empty() ? QStringLiteral("cannot open the file") : QString());
}

TiffHandle::~TiffHandle() {
    if (m_tif)
        TIFFClose(m_tif);
}

int TiffHandle::onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, fmt, ap);
    auto* self = static_cast<TiffHandle*>(user);
    // Only the last error is kept, prefixed with its module when there is one, for example
    // "TIFFReadDirectory: ...".
    self->m_lastError = module && *module ? std::string(module) + ": " + buffer : std::string(buffer);
    return 1;
}

int TiffHandle::onWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    // libtiff passes the JPEG decoder's messages on as warnings of this module.
    if (!module || std::strcmp(module, "JPEGLib") != 0)
        return 1;
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, fmt, ap);
    auto* self = static_cast<TiffHandle*>(user);
    self->m_lastDecodeWarning = buffer;
    // The counter only grows; callers compare it against a value taken before decoding.
    ++self->m_decodeWarnings;
    return 1;
}

// Example: decodeWarnings() is 3 before a strip is decoded and one JPEG warning arrives, so the
// count becomes 4, which differs from 3, and the last warning's text is thrown.
void TiffHandle::checkDecoded(int before) const {
    if (m_decodeWarnings != before)
        fail(QStringLiteral("damaged JPEG data: ") + QString::fromLocal8Bit(m_lastDecodeWarning.c_str()));
}

void TiffHandle::check(bool ok, const char* what) const {
    if (!ok)
        fail(m_lastError.empty() ? QString::fromUtf8(what) : QString());
}

void TiffHandle::fail(const QString& what) const {
    // The thrown text has the form "TIFF file <path>: <detail>".
    const QString detail = what.isEmpty() ? QString::fromLocal8Bit(m_lastError.c_str()) : what;
    throw TiffError(QStringLiteral("TIFF file %1: %2").arg(m_path, detail).toStdString());
}

void TiffHandle::checkClean() const {
    // m_lastError is cleared only by close, so any error since opening throws here.
    if (!m_lastError.empty())
        fail(QString());
}

int TiffHandle::pageCount() const {
    // Counting can only report a broken directory chain and return fewer pages; checkClean makes
    // that an error.
    const int count = TIFFNumberOfDirectories(m_tif);
    checkClean();
    return count;
}

void TiffHandle::close() {
    if (!m_tif)
        return;
    // Cleared so that only errors from flushing and closing decide the result.
    m_lastError.clear();
    const bool flushed = TIFFFlush(m_tif) == 1;
    TIFFClose(m_tif);
    // Nulled before checking, so a throw leaves nothing for the destructor to close again.
    m_tif = nullptr;
    check(flushed && m_lastError.empty(), "cannot write the file");
}

StagedTiffFile::StagedTiffFile(const QString& target, const char* mode,
                               const std::function<void(TiffHandle&)>& body, Durability durability)
    : m_target(target), m_temporary(TemporarySiblingPath(target)), m_durability(durability) {
    try {
        // close is called explicitly so write errors throw inside the try; the handle's destructor
        // then has nothing left to do.
        TiffHandle out(m_temporary, mode);
        body(out);
        out.close();
        if (durability == Durability::Synced)
            StartWritingToDisk(m_temporary);
    } catch (...) {
        QFile::remove(m_temporary);
        throw;
    }
}

StagedTiffFile::StagedTiffFile(StagedTiffFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::exchange(other.m_temporary, QString())),
      m_durability(other.m_durability) {}

StagedTiffFile::~StagedTiffFile() {
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

void StagedTiffFile::commit() {
    if (m_durability == Durability::Synced)
        CommitTemporaryFile(m_temporary, m_target);
    else if (std::rename(QFile::encodeName(m_temporary).constData(),
                         QFile::encodeName(m_target).constData()) != 0)
        throw TiffError(QStringLiteral("TIFF file %1: cannot rename the written file into place")
                            .arg(m_target)
                            .toStdString());
    // Clearing the path stops the destructor from removing the file now in place.
    m_temporary.clear();
}

void WriteTiffThroughTemporary(const QString& path, const char* mode,
                               const std::function<void(TiffHandle&)>& body, Durability durability) {
    // If commit throws, the temporary object's destructor still removes the written file.
    StagedTiffFile(path, mode, body, durability).commit();
}
