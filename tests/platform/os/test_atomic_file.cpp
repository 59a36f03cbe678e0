/*
 * Tests WriteFileAtomically, which first writes the bytes to a temporary file and then puts that
 * file in place of the target. The probe set by SetAtomicWriteProbe sees the temporary before that
 * last step, so a probe that throws shows what an interruption leaves behind. A second test fills
 * a tiny tmpfs and checks three things: a failed write leaves no partial file, the old target
 * survives, and the error names the target.
 */
#include "platform/os/atomic_file.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

QStringList filesIn(const QString& folder) {
    // Hidden files are listed too, so a leftover temporary is caught even if its name starts with
    // a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A missing file reads as the marker (missing), so it never compares equal to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A tmpfs of 64 KiB mounted for the test's life.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        // Mounting needs root. If it fails, m_mounted stays false and the test that uses the disk
        // skips.
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace

TEST(AtomicFile, TemporaryAndTargetHaveTheModeFromTheirFirstByte) {
    // Fixing the umask at 022 keeps the expected modes independent of the umask the runner started
    // with; the old mask is put back at the end.
    const mode_t previousMask = ::umask(022);
    const struct {
        const char* name;
        mode_t mode; // 0: the default argument
        mode_t expected;
    } cases[] = {
        {"default", 0, 0644},
        {"private", PrivateFileMode, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = TestHome() + "/" + c.name + ".txt";
        const auto write = [&](const QByteArray& bytes) {
            c.mode ? WriteFileAtomically(target, bytes, c.mode) : WriteFileAtomically(target, bytes);
        };
        QList<mode_t> seen;
        SetAtomicWriteProbe([&](const QString& temporary) {
            EXPECT_EQ(contentOf(temporary), "first");
            seen.append(FilePermissionBits(temporary));
            // Throwing here stops the write after the temporary holds the bytes but before the
            // target exists. The empty-folder check below then shows that the temporary was
            // removed.
            throw std::runtime_error("interrupted");
        });
        EXPECT_THROW(write("first"), std::runtime_error);
        // The probe is cleared before the real write, or it would throw again.
        SetAtomicWriteProbe({});
        EXPECT_EQ(seen, QList<mode_t>{c.expected});
        EXPECT_EQ(filesIn(TestHome()), QStringList());

        write("second");
        EXPECT_EQ(FilePermissionBits(target), c.expected);
        EXPECT_EQ(contentOf(target), "second");
        QFile::remove(target);
    }
    ::umask(previousMask);
}

TEST(AtomicFile, FullDiskLeavesNoPartialFileAndNamesTheTarget) {
    const QString folder = TestHome() + "/small";
    const SmallDisk disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const struct {
        const char* name;
        QByteArray before; // empty: no target yet
    } cases[] = {{"new file", {}}, {"file that exists", "the old content"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder + "/page.tif";
        // Removes the 40 KiB file left by the previous case, so each case starts on an empty disk.
        QFile::remove(target);
        if (!c.before.isEmpty())
            WriteFileAtomically(target, c.before);
        try {
            // 256 KiB cannot fit on the 64 KiB disk, so this write must throw.
            WriteFileAtomically(target, QByteArray(256 * 1024, 'x'));
            ADD_FAILURE() << "written to a full disk";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(target)) << e.what();
        }
        EXPECT_EQ(filesIn(folder), c.before.isEmpty() ? QStringList() : QStringList("page.tif"));
        EXPECT_EQ(contentOf(target), c.before.isEmpty() ? QByteArray("(missing)") : c.before);
        // the space of the partial file is free again
        WriteFileAtomically(target, QByteArray(40 * 1024, 'y'));
    }
}
