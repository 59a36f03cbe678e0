#pragma once
// The ordered pages of a multi-page view, with the current page and a multi-selection.
// Each page lives in a private cache on disk (a single-page TIFF under GetTempFolder()), so a large
// batch does not stay in memory; only a bounded number of scaled previews is kept.
#include "platform/imaging/page_image.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

class QTemporaryDir;

class PageList : public QObject {
    Q_OBJECT
public:
    explicit PageList(QObject* parent = nullptr);
    ~PageList() override;

    int count() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }

    // The current (selected) page, -1 when none.
    int current() const { return m_current; }
    // Makes index the current page and the only selected one; -1 deselects.
    void setCurrent(int index);
    void deselect() { setCurrent(-1); }
    // Adds index to the selection (making it current) or removes it.
    void toggleSelected(int index);
    // Selects the pages; the first becomes current.
    void setSelection(std::vector<int> pages);
    // Sorted selected indices.
    const std::vector<int>& selection() const { return m_selection; }
    bool isSelected(int index) const;
    // Where new pages go: before the current page, or at the end when none is current.
    int insertionIndex() const { return m_current >= 0 ? m_current : count(); }

    // Inserts a page before index (clamped to 0..count); returns its index.
    int insert(int index, const PageImage& page);
    int append(const PageImage& page) { return insert(count(), page); }
    // Inserts every page of an image file before index: all pages of a TIFF (taken over unchanged),
    // one page of any other picture. Returns the number of pages inserted.
    int insertFile(int index, const QString& path);
    // Replaces all pages by those of the file.
    int loadFile(const QString& path);

    void remove(int index);
    void clear();
    // Moves one page to position to (the page ends up at index to).
    void move(int from, int to);
    void moveToTop(int index) { move(index, 0); }
    void moveUp(int index);
    // Moves the pages (a dragged multi-selection) as one block, in their order, to the place before the page
    // at insertion (the end when insertion is count()). Returns the new indices; they become the selection.
    std::vector<int> moveBlock(std::vector<int> pages, int insertion);
    // Rotates by 90 (counter-clockwise), 180 or 270 degrees, losslessly.
    void rotate(int index, int degrees);

    PageImage page(int index) const;
    QSize pageSize(int index) const;
    // The page scaled to fit the box, for display; recent previews are kept.
    QImage preview(int index, QSize box) const;
    // The file the page was loaded from by insertFile; empty for a page inserted as an image (scanned).
    QString origin(int index) const;
    // The page's cache file: a single-page TIFF.
    QString cacheFile(int index) const;
    // Total size of the cache files in bytes.
    qint64 cacheBytes() const;

    // While locked, change notifications are held back and sent once at the last unlock.
    void beginUpdate();
    void endUpdate();
    bool isUpdateLocked() const { return m_lock > 0; }

signals:
    void changed();
    void selectionChanged();

private:
    struct Entry {
        quint64 id = 0;
        QString file;
        QSize size;
        QString origin;
    };
    struct Preview {
        quint64 id;
        QSize box;
        QImage image;
    };

    Entry store(const PageImage& page);
    QString newCacheFile(quint64& id);
    void insertEntries(int index, std::vector<Entry> entries);
    void removeFile(const Entry& entry) const;
    void shiftSelection(int from, int delta);
    void notifyChanged();
    void notifySelection();
    void checkIndex(int index) const;

    std::unique_ptr<QTemporaryDir> m_cache;
    std::vector<Entry> m_pages;
    std::vector<int> m_selection;
    int m_current = -1;
    quint64 m_nextId = 1;
    int m_lock = 0;
    bool m_pendingChange = false;
    bool m_pendingSelection = false;
    mutable std::list<Preview> m_previews;
};

// A page of an image file that cannot be decoded (damaged data that would otherwise show as grey).
class PageDecodeError : public std::runtime_error {
public:
    PageDecodeError(int page, const std::string& what) : std::runtime_error(what), page(page) {}
    int page; // 0-based
};

// Decodes every page of an image file once (all pages of a TIFF, the one page of another picture);
// throws PageDecodeError for the first page that cannot be decoded.
void CheckPagesDecode(const QString& path);

// Saves every page of the list, in order, as one lossless multi-page TIFF (the processing copy).
// Pages are copied from the cache unchanged; the file is written through a hidden temporary sibling and,
// being a work file that processing deletes again, not flushed to the disk first.
void SaveLosslessTiff(const QString& path, const PageList& pages);
