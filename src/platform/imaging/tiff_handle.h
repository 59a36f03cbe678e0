#pragma once
// An open libtiff file whose errors become exceptions naming the file.
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <tiffio.h>

class TiffError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps libtiff's global handlers from printing; per-file handlers collect the messages.
void InstallTiffErrorHandlers();

class TiffHandle {
public:
    // mode as for TIFFOpen ("r", "rm" without memory mapping, "w", "w8" for BigTIFF). Throws TiffError naming
    // the file.
    TiffHandle(const QString& path, const char* mode);
    ~TiffHandle();
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* get() const { return m_tif; }
    const QString& path() const { return m_path; }
    // Throws TiffError with the last libtiff message (or what) when ok is false.
    void check(bool ok, const char* what) const;
    [[noreturn]] void fail(const QString& what) const;
    // Throws when libtiff reported an error since the file was opened (some calls only report, such as
    // counting the pages of a file whose directory chain is broken).
    void checkClean() const;
    // Throws when the JPEG decoder warned of damaged data since `decodeWarnings` was `before`: it then
    // fills the rest of the page with grey instead of failing.
    void checkDecoded(int before) const;
    int decodeWarnings() const { return m_decodeWarnings; }
    // The number of pages; a broken directory chain is an error, never a shorter file.
    int pageCount() const;
    // Flushes and closes; throws when libtiff reported an error while writing.
    void close();

private:
    static int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap);
    static int onWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap);

    QString m_path;
    TIFF* m_tif = nullptr;
    std::string m_lastError;
    std::string m_lastDecodeWarning;
    int m_decodeWarnings = 0;
};

enum class Durability { Synced, Scratch };

// A TIFF written in full to a hidden temporary sibling of its target, then put in place by commit(); one
// never committed is removed with the object. Synced: the file's writing to the disk starts once it is
// written, and commit() flushes it before the rename; Scratch (work files deleted again soon) is never
// flushed.
class StagedTiffFile {
public:
    StagedTiffFile(const QString& target, const char* mode, const std::function<void(TiffHandle&)>& body,
                   Durability durability = Durability::Synced);
    ~StagedTiffFile();
    StagedTiffFile(StagedTiffFile&& other) noexcept;
    StagedTiffFile(const StagedTiffFile&) = delete;
    StagedTiffFile& operator=(const StagedTiffFile&) = delete;
    StagedTiffFile& operator=(StagedTiffFile&&) = delete;

    void commit();

private:
    QString m_target;
    QString m_temporary;
    Durability m_durability;
};

// Writes a TIFF through a hidden temporary sibling renamed over path; nothing is left behind on failure.
void WriteTiffThroughTemporary(const QString& path, const char* mode,
                               const std::function<void(TiffHandle&)>& body,
                               Durability durability = Durability::Synced);
