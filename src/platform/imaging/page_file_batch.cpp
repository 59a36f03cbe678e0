#include "platform/imaging/page_file_batch.h"

#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/atomic_file.h"

#include <QFile>

#include <algorithm>

EncodedBatchPages::EncodedBatchPages(const QString& beside)
    : m_path(TemporarySiblingPath(beside)), m_out(std::make_unique<TiffHandle>(m_path, "w8")) {}

EncodedBatchPages::~EncodedBatchPages() {
    m_out.reset();
    m_reader.reset();
    QFile::remove(m_path);
}

void EncodedBatchPages::add(const PageImage& page) {
    WritePageFileDirectory(*m_out, page);
    ++m_count;
}

void EncodedBatchPages::add(TiffPageReader& source, int index, const PageImage& decoded) {
    if (!source.isPageFileFormat(index))
        return add(decoded);
    CopyTiffDirectoryRaw(source.select(index), *m_out);
    ++m_count;
}

TiffPageReader& EncodedBatchPages::pages() {
    if (m_out) {
        m_out->close();
        m_out.reset();
        m_reader = std::make_unique<TiffPageReader>(m_path);
    }
    return *m_reader;
}

void PageFileBatch::startFile(const QString& path, int batchPage) {
    const auto known = m_byPath.constFind(path);
    if (known == m_byPath.constEnd()) {
        m_byPath.insert(path, m_files.size());
        m_files.push_back({path, {}});
    }
    m_files[m_byPath.value(path)].pages = {{true, batchPage}};
}

void PageFileBatch::insertPage(const QString& path, int index, int batchPage) {
    QList<Page>& pages = file(path).pages;
    pages.insert(std::clamp<qsizetype>(index, 0, pages.size()), {true, batchPage});
}

PageFileBatch::File& PageFileBatch::file(const QString& path) {
    const auto known = m_byPath.constFind(path);
    if (known != m_byPath.constEnd())
        return m_files[*known];
    File added{path, {}};
    const int count = TiffPageCount(path);
    for (int i = 0; i < count; ++i)
        added.pages.append({false, i});
    m_byPath.insert(path, m_files.size());
    m_files.push_back(std::move(added));
    return m_files.back();
}

QStringList PageFileBatch::files() const {
    QStringList paths;
    for (const File& f : m_files)
        paths.append(f.path);
    return paths;
}

QList<PageFileBatch::Page> PageFileBatch::pages(const QString& path) const {
    const auto known = m_byPath.constFind(path);
    return known == m_byPath.constEnd() ? QList<Page>() : m_files[*known].pages;
}

void PageFileBatch::write(EncodedBatchPages& batchPages) const {
    std::vector<StagedTiffFile> staged;
    staged.reserve(m_files.size());
    for (const File& f : m_files) {
        const bool keepsPages =
            std::any_of(f.pages.begin(), f.pages.end(), [](const Page& p) { return !p.fromBatch; });
        const std::unique_ptr<TiffPageReader> kept =
            keepsPages ? std::make_unique<TiffPageReader>(f.path) : nullptr;
        staged.emplace_back(f.path, "w", [&](TiffHandle& out) {
            for (const Page& p : f.pages)
                CopyTiffDirectoryRaw(p.fromBatch ? batchPages.pages().select(p.index) : kept->select(p.index),
                                     out);
        });
    }
    for (StagedTiffFile& file : staged)
        file.commit();
}
