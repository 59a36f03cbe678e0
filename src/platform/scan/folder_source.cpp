/*
 * Makes a folder of image files act as a scan source. files() lists the folder's readable image
 * files sorted by name, and scan() reads them in that order: each page of a TIFF through
 * TiffPageReader, any other image through QImageReader. The folder has no options, so setting one,
 * directly or through apply, throws ScanError. Pages without a positive resolution get the one
 * from the last applied settings.
 */
#include "platform/scan/folder_source.h"

#include "platform/imaging/tiff_page_file.h"

#include <QDir>
#include <QImageReader>

namespace {

bool isTiffName(const QString& file) {
    return file.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) ||
           file.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive);
}

bool isImageName(const QString& file) {
    // TIFF files are accepted by name alone, since their pages are read by TiffPageReader rather
    // than QImageReader.
    if (isTiffName(file))
        return true;
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    // Other files count only when their lower-case suffix is a format QImageReader lists, so a
    // file without a suffix never counts.
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

} // namespace

FolderSource::FolderSource(QString folder) : m_folder(std::move(folder)) {}

void FolderSource::setOption(const QString& name, const QVariant&) {
    throw ScanError(QStringLiteral("%1: there is no option %2").arg(m_folder, name).toStdString());
}

void FolderSource::apply(const AcquireSettings& settings) {
    // Any extra option fails, because setOption always throws, and m_settings then keeps its
    // earlier value.
    if (!settings.options.empty())
        setOption(settings.options.begin()->first, settings.options.begin()->second);
    m_settings = settings;
}

QStringList FolderSource::files() const {
    const QDir dir(m_folder);
    if (!dir.exists())
        throw ScanError(QStringLiteral("The scan folder %1 does not exist").arg(m_folder).toStdString());
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name))
        if (isImageName(name))
            files << dir.filePath(name);
    return files;
}

int FolderSource::scan(const AcquireHooks& hooks) {
    int pages = 0;
    auto deliver = [&](PageImage&& page) {
        // The negated comparisons also catch NaN. The fallback comes from m_settings, so without
        // an earlier apply the default settings are used.
        if (!(page.xDpi > 0) || !(page.yDpi > 0)) {
            page.xDpi = m_settings.xResolution;
            page.yDpi = m_settings.yResolution;
        }
        ++pages;
        // Progress jumps to 100 for each page delivered, and the page count rises even when no
        // page hook is set.
        if (hooks.progress)
            hooks.progress(100);
        if (hooks.page)
            hooks.page(std::move(page));
    };
    auto cancelled = [&] { return hooks.cancelled && hooks.cancelled(); };
    for (const QString& file : files()) {
        if (cancelled())
            break;
        if (isTiffName(file)) {
            TiffPageReader reader(file);
            // Cancellation is also checked between TIFF pages, which can end a file early.
            for (int i = 0; i < reader.count() && !cancelled(); ++i)
                deliver(reader.read(i));
            continue;
        }
        QImageReader reader(file);
        QImage image = reader.read();
        // An unreadable file ends the acquisition with an exception; pages already delivered stay
        // delivered.
        if (image.isNull())
            throw ScanError(
                QStringLiteral("Cannot read %1: %2").arg(file, reader.errorString()).toStdString());
        deliver(PageImageOf(image));
    }
    return pages;
}

QStringList ScanFoldersFromEnvironment() {
    return qEnvironmentVariable("QUORALIS_SCAN_FOLDERS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}
