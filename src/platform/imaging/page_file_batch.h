#pragma once
// Filing a batch of pages into page files with one write per file. Each page of the batch is put into
// the page-file format once, into hidden scratch files; the final page order of every file the batch
// touches is worked out step by step as the pages are filed one after the other; then each of those
// files is written once, the pages it keeps copied unchanged.
#include "platform/imaging/page_image.h"
#include "platform/imaging/tiff_handle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <vector>

class TiffPageReader;

// The batch's pages in the page-file format, in the order they are added. Pages to encode go to encoder
// threads in turn, each writing its own hidden temporary sibling of `beside` (".<name>.<random>.part"),
// so that the caller reads the next page while the last ones are encoded; pages copied unchanged go into
// one more such file. The files go with the object.
class EncodedBatchPages {
public:
    explicit EncodedBatchPages(const QString& beside, int encoders = DefaultPageEncoders());
    ~EncodedBatchPages();
    EncodedBatchPages(const EncodedBatchPages&) = delete;
    EncodedBatchPages& operator=(const EncodedBatchPages&) = delete;

    // Up to four, one processor left to the caller.
    static int DefaultPageEncoders();

    // The page, to be written in the page-file format. Throws TiffError when a page added before could
    // not be written.
    void add(const PageImage& page);
    // Page `index` of the source: copied unchanged when it already is in the page-file format, else
    // `decoded` (its pixels, as read from the source) written in it.
    void add(TiffPageReader& source, int index, const PageImage& decoded);
    // The one page of a TIFF file that stays as it is until the adding ends, read by the encoder thread:
    // copied unchanged when it already is in the page-file format, else written in it.
    void addFile(const QString& singlePageTiff);
    int count() const { return int(m_places.size()); }
    // Ends the adding, once every page is written; the page selected where it was written. Throws TiffError
    // when a page could not be written.
    const TiffHandle& page(int index);

private:
    class Encoder;
    struct Place {
        int file; // 0 the copied pages, then the encoders' files
        int directory;
    };
    void addToEncoder(const PageImage& page, const QString& file);
    void endAdding();

    QString m_beside;
    int m_encoderLimit;
    int m_encoded = 0;
    std::vector<std::unique_ptr<Encoder>> m_encoders;
    std::unique_ptr<TiffHandle> m_copied;
    QString m_copiedPath;
    int m_copiedCount = 0;
    std::vector<Place> m_places;
    std::vector<std::unique_ptr<TiffPageReader>> m_readers; // by file, once the adding has ended
    bool m_ended = false;
    std::exception_ptr m_failure;
};

// The page files of a batch as the step-by-step rule leaves them, and their writing.
class PageFileBatch {
public:
    // One page of a file's final order: one the file held before the batch (by its index there), or one
    // of the batch (by its index among the encoded pages).
    struct Page {
        bool fromBatch = false;
        int index = 0;
        bool operator==(const Page&) const = default;
    };

    // The file is written new with this page of the batch, replacing whatever it held.
    void startFile(const QString& path, int batchPage);
    // The page of the batch goes into the file at index (the pages from there on move one place back), or
    // at its end when it holds fewer pages. A file the batch has not touched yet holds its pages on disk.
    void insertPage(const QString& path, int index, int batchPage);

    // The files in the order the batch first touched them, and their final pages.
    QStringList files() const;
    QList<Page> pages(const QString& path) const;

    // Writes every touched file once, through a temporary sibling flushed and renamed into place, so that a
    // file is either as it was or as the batch makes it. All are written before the first is flushed, so that
    // their writing to the disk overlaps; a failure while writing leaves every file as it was. Throws
    // TiffError naming the file.
    void write(EncodedBatchPages& batchPages) const;

private:
    struct File {
        QString path;
        QList<Page> pages;
    };
    File& file(const QString& path);

    std::vector<File> m_files;
    QHash<QString, size_t> m_byPath;
};
