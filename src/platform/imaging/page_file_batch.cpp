/*
 * Builds the pages of a batch in the page-file format and then writes every file the batch
 * touches. EncodedBatchPages hands the pages to encode to encoder threads in turn; each thread
 * writes directories into its own scratch file. Pages already in the format are copied raw on the
 * calling thread into one more scratch file. Each added page records a Place, a file and a
 * directory. The first page() call ends the adding: the copy file is closed, each encoder is
 * waited for, and readers are opened on all the files. PageFileBatch keeps, for each touched path,
 * the final list of kept and batch pages; write stages every file, then commits them all.
 */
#include "platform/imaging/page_file_batch.h"

#include "platform/imaging/tiff_directory.h"
#include "platform/imaging/tiff_page_file.h"
#include "platform/os/atomic_file.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Pages waiting for each encoder before the caller waits for it.
constexpr size_t kQueuedPages = 2;

} // namespace

// A thread that writes the pages handed to it, in order, into a file of its own.
class EncodedBatchPages::Encoder {
public:
    // m_thread is the last member, so the mutex, queue and handle that run uses exist before the
    // thread starts.
    explicit Encoder(const QString& beside)
        : m_path(TemporarySiblingPath(beside)), m_out(std::make_unique<TiffHandle>(m_path, "w8")),
          m_thread([this] { run(); }) {}

    ~Encoder() {
        // Reached while the thread still runs, finish has not run: queued pages are dropped and
        // the thread stops after the page it is writing. In every case the output is closed and
        // the scratch file removed.
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_lock);
                m_queue.clear();
            }
            stop();
        }
        m_out.reset();
        QFile::remove(m_path);
    }

    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    const QString& path() const { return m_path; }

    // The page's directory in the file: the page, or the one page of a TIFF file read by the thread.
    int add(const PageImage& page, const QString& file = QString()) {
        std::unique_lock lock(m_lock);
        // The caller blocks while kQueuedPages jobs wait, so each encoder holds at most two pages
        // besides the one being written. After a failure the page is not queued.
        m_changed.wait(lock, [&] { return m_error || m_queue.size() < kQueuedPages; });
        if (!m_error)
            m_queue.push_back({page, file});
        lock.unlock();
        m_changed.notify_all();
        // Only the calling thread touches m_count. It matches the order the thread writes in, so
        // the nth call names directory n.
        return m_count++;
    }

    // Throws the failure of a page handed before.
    void check() {
        const std::lock_guard lock(m_lock);
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // Waits for the pages handed, then closes the file; throws the failure of one of them.
    void finish() {
        stop();
        if (m_error)
            std::rethrow_exception(m_error);
        m_out->close();
    }

private:
    struct Job {
        PageImage page;
        QString file;
    };

    void write(const Job& job) {
        if (job.file.isEmpty())
            return WritePageFileDirectory(*m_out, job.page);
        TiffPageReader source(job.file);
        if (source.isPageFileFormat(0))
            CopyTiffDirectoryRaw(source.select(0), *m_out);
        else
            WritePageFileDirectory(*m_out, source.read(0));
    }

    void stop() {
        {
            const std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void run() {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const Job job = std::move(m_queue.front());
            m_queue.pop_front();
            // The lock is dropped while writing so that add can queue the next page meanwhile; the
            // notify wakes an add waiting for room.
            lock.unlock();
            m_changed.notify_all();
            std::exception_ptr error;
            try {
                write(job);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error) {
                // The failure is kept and the queue emptied, so no later page is written; the loop
                // then waits until stopped.
                m_error = error;
                m_queue.clear();
            }
            m_changed.notify_all();
        }
    }

    QString m_path;
    std::unique_ptr<TiffHandle> m_out;
    int m_count = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

int EncodedBatchPages::DefaultPageEncoders() {
    // One thread is left to the caller, clamped to 1..4: 8 hardware threads give 4, 2 give 1, and
    // a reported 0 gives 1.
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
}

EncodedBatchPages::EncodedBatchPages(const QString& beside, int encoders)
    : m_beside(beside), m_encoderLimit(std::max(encoders, 1)) {}

EncodedBatchPages::~EncodedBatchPages() {
    // Readers go first, closing the scratch files they hold open before the encoders and this
    // destructor remove them.
    m_readers.clear();
    m_encoders.clear();
    m_copied.reset();
    if (!m_copiedPath.isEmpty())
        QFile::remove(m_copiedPath);
}

void EncodedBatchPages::add(const PageImage& page) { addToEncoder(page, QString()); }

void EncodedBatchPages::addFile(const QString& singlePageTiff) { addToEncoder(PageImage(), singlePageTiff); }

void EncodedBatchPages::addToEncoder(const PageImage& page, const QString& file) {
    // The failure of an earlier page surfaces here, on the next add.
    for (const std::unique_ptr<Encoder>& encoder : m_encoders)
        encoder->check();
    // In turn: with a limit of 3, encoded pages 0, 1, 2 go to encoders 0, 1, 2 and page 3 goes
    // back to 0. Encoders are created on their first turn, so fewer pages start fewer threads.
    const size_t turn = size_t(m_encoded % m_encoderLimit);
    if (turn == m_encoders.size())
        m_encoders.push_back(std::make_unique<Encoder>(m_beside));
    // File 0 is kept for the copied pages, so encoder k writes file k + 1.
    m_places.push_back({int(turn) + 1, m_encoders[turn]->add(page, file)});
    ++m_encoded;
}

void EncodedBatchPages::add(TiffPageReader& source, int index, const PageImage& decoded) {
    if (!source.isPageFileFormat(index))
        return add(decoded);
    // The copy file is created on the first raw page; the copy runs on the calling thread.
    if (!m_copied) {
        m_copiedPath = TemporarySiblingPath(m_beside);
        m_copied = std::make_unique<TiffHandle>(m_copiedPath, "w8");
    }
    CopyTiffDirectoryRaw(source.select(index), *m_copied);
    m_places.push_back({0, m_copiedCount++});
}

const TiffHandle& EncodedBatchPages::page(int index) {
    // The first call ends the adding, whatever the index; a failure is kept and rethrown by this
    // call and every later one.
    if (!std::exchange(m_ended, true)) {
        try {
            endAdding();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    // at() throws std::out_of_range for an index not added.
    const Place place = m_places.at(size_t(index));
    return m_readers[size_t(place.file)]->select(place.directory);
}

void EncodedBatchPages::endAdding() {
    // Slot 0 stays empty when no page was copied; no Place then refers to it.
    m_readers.resize(m_encoders.size() + 1);
    if (m_copied) {
        m_copied->close();
        m_copied.reset();
        m_readers[0] = std::make_unique<TiffPageReader>(m_copiedPath);
    }
    for (size_t i = 0; i < m_encoders.size(); ++i) {
        m_encoders[i]->finish();
        m_readers[i + 1] = std::make_unique<TiffPageReader>(m_encoders[i]->path());
    }
}

void PageFileBatch::startFile(const QString& path, int batchPage) {
    const auto known = m_byPath.constFind(path);
    if (known == m_byPath.constEnd()) {
        m_byPath.insert(path, m_files.size());
        m_files.push_back({path, {}});
    }
    // The path is not read: its pages become just this batch page, dropping what it held, and this
    // holds on a later call for a known path too.
    m_files[m_byPath.value(path)].pages = {{true, batchPage}};
}

void PageFileBatch::insertPage(const QString& path, int index, int batchPage) {
    QList<Page>& pages = file(path).pages;
    // The index is clamped: 5 on a 3-page list appends the page as the fourth.
    pages.insert(std::clamp<qsizetype>(index, 0, pages.size()), {true, batchPage});
}

PageFileBatch::File& PageFileBatch::file(const QString& path) {
    const auto known = m_byPath.constFind(path);
    if (known != m_byPath.constEnd())
        return m_files[*known];
    // An untouched path is opened only to count its pages, each kept by its index on disk. The
    // returned reference lasts only until the next file is added, because m_files is a vector.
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
        // A reader is opened only when some page on disk is kept, so a path given to startFile is
        // never read.
        const bool keepsPages =
            std::any_of(f.pages.begin(), f.pages.end(), [](const Page& p) { return !p.fromBatch; });
        const std::unique_ptr<TiffPageReader> kept =
            keepsPages ? std::make_unique<TiffPageReader>(f.path) : nullptr;
        staged.emplace_back(f.path, "w", [&](TiffHandle& out) {
            for (const Page& p : f.pages)
                CopyTiffDirectoryRaw(p.fromBatch ? batchPages.page(p.index) : kept->select(p.index), out);
        });
    }
    // Commits start only after every file has been staged, in the order first touched.
    for (StagedTiffFile& file : staged)
        file.commit();
}
