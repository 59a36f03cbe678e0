/*
 * Keeps an ordered list of pages whose pixels live on disk, one single-page TIFF per page in a
 * temporary directory created on first use. Memory holds only the entries, the sorted selection,
 * the current page and recently used previews. Pages enter either through store, which encodes an
 * image, or by copying TIFF directories unchanged. Every mutation reports through notifyChanged
 * and notifySelection, which hold their signals back while an update lock is taken.
 * SaveLosslessTiff copies the cache files raw into one multi-page TIFF.
 */
#include "platform/imaging/page_list.h"

#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/app_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace {

// This is the number of (page, box) previews kept; beyond it the least recently used one is
// dropped.
constexpr size_t kPreviewCapacity = 64;
// Above 3.5 GiB of cache files the save switches to BigTIFF, staying under the 4 GiB that classic
// TIFF's 32-bit offsets can reach.
constexpr qint64 kClassicTiffLimit = qint64(3584) * 1024 * 1024;

// Mono, 16-bit grey, indexed and 64-bit RGB pages are converted to 8-bit grey or RGB32 before
// scaling; other formats pass through as they are.
QImage displayable(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Grayscale16:
        return image.convertToFormat(QImage::Format_Grayscale8);
    case QImage::Format_Indexed8:
    case QImage::Format_RGBX64:
        return image.convertToFormat(QImage::Format_RGB32);
    default:
        return image;
    }
}

PageImage readPicture(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            QStringLiteral("Cannot read the picture %1: %2").arg(path, reader.errorString()).toStdString());
    return PageImageOf(image);
}

// An unreadable file counts as not TIFF, so it is left to QImageReader, which then reports the
// error.
bool isTiff(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.startsWith("II*") || head.startsWith("MM\0*") || head == QByteArray("II+\0", 4) ||
           head == QByteArray("MM\0+", 4);
}

} // namespace

PageList::PageList(QObject* parent) : QObject(parent) {}

PageList::~PageList() = default;

// The cache directory is created lazily under GetTempFolder(). Ids start at 1 and only grow, so a
// name like 7.page never repeats within one list, and previews keyed by id cannot match another
// page.
QString PageList::newCacheFile(quint64& id) {
    if (!m_cache) {
        m_cache = std::make_unique<QTemporaryDir>(GetTempFolder() + QStringLiteral("pages-XXXXXX"));
        if (!m_cache->isValid())
            throw std::runtime_error(
                QStringLiteral("Cannot create the page cache in %1").arg(GetTempFolder()).toStdString());
    }
    id = m_nextId++;
    return m_cache->filePath(QString::number(id) + QStringLiteral(".page"));
}

// A failed write deletes the partial file and rethrows, though the id stays used.
PageList::Entry PageList::store(const PageImage& page) {
    Entry entry;
    entry.file = newCacheFile(entry.id);
    entry.size = page.pixels.size();
    try {
        TiffHandle out(entry.file, "w");
        WriteLosslessDirectory(out, page);
        out.close();
    } catch (...) {
        QFile::remove(entry.file);
        throw;
    }
    return entry;
}

// This is const because only the mutable preview cache changes; it drops every preview of the page
// along with its file.
void PageList::removeFile(const Entry& entry) const {
    QFile::remove(entry.file);
    m_previews.remove_if([&](const Preview& p) { return p.id == entry.id; });
}

void PageList::checkIndex(int index) const {
    if (index < 0 || index >= count())
        throw std::out_of_range(QStringLiteral("There is no page %1").arg(index).toStdString());
}

bool PageList::isSelected(int index) const {
    return std::binary_search(m_selection.begin(), m_selection.end(), index);
}

// Out-of-range and negative indices both mean no current page and an empty selection.
void PageList::setCurrent(int index) {
    if (index >= count())
        index = -1;
    m_current = index < 0 ? -1 : index;
    m_selection = m_current < 0 ? std::vector<int>{} : std::vector<int>{m_current};
    notifySelection();
}

// The selection stays sorted by inserting at lower_bound. Deselecting the current page hands
// currency to the lowest remaining selected page, or -1 if none remain.
void PageList::toggleSelected(int index) {
    checkIndex(index);
    auto it = std::lower_bound(m_selection.begin(), m_selection.end(), index);
    if (it != m_selection.end() && *it == index) {
        m_selection.erase(it);
        if (m_current == index)
            m_current = m_selection.empty() ? -1 : m_selection.front();
    } else {
        m_selection.insert(it, index);
        m_current = index;
    }
    notifySelection();
}

void PageList::setSelection(std::vector<int> pages) {
    // Invalid indices are dropped first. The caller's first valid index then becomes current
    // before sorting, so {5, 2} selects {2, 5} with 5 current.
    std::erase_if(pages, [&](int i) { return i < 0 || i >= count(); });
    m_current = pages.empty() ? -1 : pages.front();
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    m_selection = std::move(pages);
    notifySelection();
}

// This only adjusts indices; callers send the notifications. Inserting 2 pages at 2 turns
// selection {1, 3} into {1, 5}.
void PageList::shiftSelection(int from, int delta) {
    for (int& i : m_selection)
        if (i >= from)
            i += delta;
    if (m_current >= from)
        m_current += delta;
}

void PageList::insertEntries(int index, std::vector<Entry> entries) {
    const int at = std::clamp(index, 0, count());
    const int n = int(entries.size());
    m_pages.insert(m_pages.begin() + at, std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
    shiftSelection(at, n);
    notifyChanged();
    notifySelection();
}

int PageList::insert(int index, const PageImage& page) {
    const int at = std::clamp(index, 0, count());
    insertEntries(at, {store(page)});
    return at;
}

int PageList::insertFile(int index, const QString& path) {
    std::vector<Entry> entries;
    try {
        // Pictures other than TIFF are decoded and re-encoded. TIFF directories are copied raw,
        // with width and height read from their tags, which stay 0 when a tag is absent.
        if (!isTiff(path)) {
            entries.push_back(store(readPicture(path)));
        } else {
            TiffPageReader reader(path);
            for (int i = 0; i < reader.count(); ++i) {
                Entry entry;
                entry.file = newCacheFile(entry.id);
                const TiffHandle& in = reader.select(i);
                uint32_t width = 0, height = 0;
                TIFFGetField(in.get(), TIFFTAG_IMAGEWIDTH, &width);
                TIFFGetField(in.get(), TIFFTAG_IMAGELENGTH, &height);
                entry.size = QSize(int(width), int(height));
                TiffHandle out(entry.file, "w");
                CopyTiffDirectoryRaw(in, out);
                out.close();
                entries.push_back(entry);
            }
        }
    } catch (...) {
        // Cache files of the pages already collected are removed before the error propagates, and
        // m_pages stays unchanged.
        for (const Entry& e : entries)
            removeFile(e);
        throw;
    }
    // Origin is set only once every page is in the cache.
    for (Entry& e : entries)
        e.origin = path;
    const int n = int(entries.size());
    insertEntries(index, std::move(entries));
    return n;
}

// Failures outside TIFF are reported as page 0, and a TIFF reports the first directory whose read
// fails. An error from constructing the TIFF reader propagates unwrapped.
void CheckPagesDecode(const QString& path) {
    if (!isTiff(path)) {
        try {
            readPicture(path);
        } catch (const std::exception& e) {
            throw PageDecodeError(0, e.what());
        }
        return;
    }
    TiffPageReader reader(path);
    const int count = reader.count();
    for (int i = 0; i < count; ++i) {
        try {
            reader.read(i);
        } catch (const std::exception& e) {
            throw PageDecodeError(i, e.what());
        }
    }
}

int PageList::loadFile(const QString& path) {
    // Clear and insert run under one lock, so listeners get a single changed and selectionChanged.
    // If the file fails, the list is left empty and the held signals are still sent.
    beginUpdate();
    try {
        clear();
        const int n = insertFile(0, path);
        endUpdate();
        return n;
    } catch (...) {
        endUpdate();
        throw;
    }
}

void PageList::remove(int index) {
    checkIndex(index);
    removeFile(m_pages[size_t(index)]);
    m_pages.erase(m_pages.begin() + index);
    std::erase(m_selection, index);
    for (int& i : m_selection)
        if (i > index)
            --i;
    // A current page after the removed one moves down by one. If the current page itself was
    // removed, the next page takes over, or else the new last one: removing page 2 of 3 makes page
    // 1 current, and an emptied list gives -1.
    if (m_current > index)
        --m_current;
    else if (m_current == index)
        m_current = index < count() ? index : count() - 1;
    // The current page is kept in the selection.
    if (m_current >= 0 && !isSelected(m_current))
        m_selection.insert(std::lower_bound(m_selection.begin(), m_selection.end(), m_current), m_current);
    notifyChanged();
    notifySelection();
}

void PageList::clear() {
    // removeFile also drops each page's previews; the cache directory itself stays for later
    // pages.
    for (const Entry& e : m_pages)
        removeFile(e);
    m_pages.clear();
    m_selection.clear();
    m_current = -1;
    notifyChanged();
    notifySelection();
}

void PageList::move(int from, int to) {
    checkIndex(from);
    to = std::clamp(to, 0, count() - 1);
    if (from == to)
        return;
    // The entry is copied before the erase, and the selection then collapses to the moved page.
    Entry entry = m_pages[size_t(from)];
    m_pages.erase(m_pages.begin() + from);
    m_pages.insert(m_pages.begin() + to, entry);
    m_current = to;
    m_selection = {to};
    notifyChanged();
    notifySelection();
}

void PageList::moveUp(int index) {
    if (index > 0)
        move(index, index - 1);
}

std::vector<int> PageList::moveBlock(std::vector<int> pages, int insertion) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // Duplicates and invalid indices are dropped, so the block keeps ascending page order.
    std::erase_if(pages, [&](int i) { return i < 0 || i >= count(); });
    if (pages.empty())
        return {};
    insertion = std::clamp(insertion, 0, count());
    std::vector<Entry> moved, rest;
    // insertion counts in the old numbering. With pages {1, 3} of 5 and insertion 4, the rest is
    // 0, 2, 4 with two of them before 4, so the order becomes 0, 2, 1, 3, 4 and {2, 3} is
    // returned.
    int restBefore = 0;
    for (int i = 0; i < count(); ++i) {
        if (std::binary_search(pages.begin(), pages.end(), i)) {
            moved.push_back(m_pages[size_t(i)]);
            continue;
        }
        if (i < insertion)
            ++restBefore;
        rest.push_back(m_pages[size_t(i)]);
    }
    rest.insert(rest.begin() + restBefore, moved.begin(), moved.end());
    m_pages = std::move(rest);
    std::vector<int> placed(moved.size());
    for (size_t k = 0; k < placed.size(); ++k)
        placed[k] = restBefore + int(k);
    m_selection = placed;
    m_current = placed.front();
    notifyChanged();
    notifySelection();
    return placed;
}

void PageList::rotate(int index, int degrees) {
    checkIndex(index);
    // The turned page is stored under a new id, so old previews cannot match, and a page copied
    // raw from a TIFF is re-encoded here. The selection is untouched, hence only changed is sent.
    const PageImage turned = RotatePage(page(index), degrees);
    Entry entry = store(turned);
    entry.origin = m_pages[size_t(index)].origin;
    removeFile(m_pages[size_t(index)]);
    m_pages[size_t(index)] = entry;
    notifyChanged();
}

PageImage PageList::page(int index) const {
    checkIndex(index);
    // Each cache file holds its single page as directory 0.
    return ReadTiffPage(m_pages[size_t(index)].file, 0);
}

QSize PageList::pageSize(int index) const {
    checkIndex(index);
    return m_pages[size_t(index)].size;
}

QString PageList::origin(int index) const {
    checkIndex(index);
    return m_pages[size_t(index)].origin;
}

QString PageList::cacheFile(int index) const {
    checkIndex(index);
    return m_pages[size_t(index)].file;
}

qint64 PageList::cacheBytes() const {
    qint64 total = 0;
    for (const Entry& e : m_pages)
        total += QFileInfo(e.file).size();
    return total;
}

QImage PageList::preview(int index, QSize box) const {
    checkIndex(index);
    const quint64 id = m_pages[size_t(index)].id;
    auto it = std::find_if(m_previews.begin(), m_previews.end(),
                           [&](const Preview& p) { return p.id == id && p.box == box; });
    if (it != m_previews.end()) {
        // A hit moves to the front, and list splice keeps the iterator valid, so it can still be
        // returned.
        m_previews.splice(m_previews.begin(), m_previews, it);
        return it->image;
    }
    const QImage image =
        displayable(page(index).pixels).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Previews are keyed by page id and box, so one page may hold several sizes.
    m_previews.push_front({id, box, image});
    if (m_previews.size() > kPreviewCapacity)
        m_previews.pop_back();
    return image;
}

void PageList::beginUpdate() { ++m_lock; }

void PageList::endUpdate() {
    // An unmatched endUpdate is ignored. Only the outermost one sends, changed before
    // selectionChanged, each at most once however many changes were held.
    if (m_lock == 0 || --m_lock > 0)
        return;
    if (std::exchange(m_pendingChange, false))
        emit changed();
    if (std::exchange(m_pendingSelection, false))
        emit selectionChanged();
}

void PageList::notifyChanged() {
    if (m_lock > 0)
        m_pendingChange = true;
    else
        emit changed();
}

void PageList::notifySelection() {
    if (m_lock > 0)
        m_pendingSelection = true;
    else
        emit selectionChanged();
}

void SaveLosslessTiff(const QString& path, const PageList& pages) {
    // "w8" asks libtiff for BigTIFF, and the cache size approximates the output size because
    // directories are copied unchanged.
    const char* mode = pages.cacheBytes() > kClassicTiffLimit ? "w8" : "w";
    WriteTiffThroughTemporary(
        path, mode,
        [&](TiffHandle& out) {
            for (int i = 0; i < pages.count(); ++i) {
                // "m" opens the cache file without memory mapping.
                TiffHandle in(pages.cacheFile(i), "rm");
                CopyTiffDirectoryRaw(in, out);
            }
        },
        Durability::Scratch);
}
