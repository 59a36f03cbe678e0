/*
 * Finds, loads and calls the barcode module at run time through dlopen and dlsym. load opens the
 * library, and resolve fills an Api table with the module's functions and checks its interface
 * version. isAvailable runs one automatic search and load. readBarcodes scans with a scanner made
 * for that call and copies the results into Qt types. m_error holds the reason of the last failed
 * load, and readBarcodes throws with it.
 */
#include "platform/barcode/ievision_plugin.h"

#include "platform/barcode/ievision_abi.h"
#include "platform/os/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <memory>

struct IeVisionPlugin::Api {
    decltype(&ievision_abi_version) abiVersion;
    decltype(&ievision_create_barcode_scanner) createScanner;
    decltype(&ievision_destroy_barcode_scanner) destroyScanner;
    decltype(&ievision_scan) scan;
    decltype(&ievision_last_error) lastError;
    decltype(&ievision_result_size) resultSize;
    decltype(&ievision_result_text) resultText;
    decltype(&ievision_result_format) resultFormat;
    decltype(&ievision_result_rect) resultRect;
    decltype(&ievision_free_result) freeResult;
};

namespace {

// A view of the image in a pixel format the module reads, converting only when needed.
ievision_image moduleImage(const QImage& source, QImage& keep) {
    int format = IEVISION_GREY8;
    switch (source.format()) {
    case QImage::Format_Grayscale8:
        keep = source;
        break;
    case QImage::Format_RGB888:
        keep = source;
        format = IEVISION_RGB24;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        keep = source;
        // Qt stores RGB32 and ARGB32 pixels as one 32-bit word, so on little-endian machines the
        // bytes lie blue, green, red, alpha, the module's BGRX32, with alpha passed as the unused
        // byte; on big-endian machines the order differs, so the image becomes grey.
        format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? IEVISION_BGRX32 : IEVISION_GREY8;
        if (format == IEVISION_GREY8)
            keep = source.convertToFormat(QImage::Format_Grayscale8);
        break;
    default:
        keep = source.convertToFormat(QImage::Format_Grayscale8);
    }
    // The view points into keep's pixels, so keep must outlive the scan; readBarcodes holds it on
    // its stack for that.
    return {keep.constBits(), keep.width(), keep.height(), int(keep.bytesPerLine()), format};
}

} // namespace

QString IeVisionPluginFileName() {
    return QStringLiteral("ievision" IEVISION_MODULE_SUFFIX);
}

QString FindIeVisionPlugin() {
    const QString folder = AddTrailingBackslash(AppFolder);
    const QString name = IeVisionPluginFileName();
    // Tried in this order and the first existing file wins; cleanPath folds the ".." steps out of
    // the returned path.
    const QString places[] = {folder + name, folder + "../../../Registered/" + name,
                              folder + "../../../Trial/" + name, folder + "../" + name,
                              folder + "../../" + name};
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::cleanPath(place);
    return {};
}

IeVisionPlugin& IeVisionPlugin::instance() {
    // Created on first use; its destructor at program exit unloads the module.
    static IeVisionPlugin plugin;
    return plugin;
}

IeVisionPlugin::~IeVisionPlugin() {
    unload();
}

void IeVisionPlugin::unload() {
    // The pointer table goes before dlclose, since its pointers lead into the library. m_searched
    // stays set, so unloading does not make isAvailable search again.
    delete m_api;
    m_api = nullptr;
    if (m_library)
        dlclose(m_library);
    m_library = nullptr;
    m_path.clear();
}

bool IeVisionPlugin::load(const QString& path) {
    unload();
    // Set even on failure, so isAvailable never retries on its own; only another load call can.
    m_searched = true;
    m_error.clear();
    if (path.isEmpty()) {
        m_error = QStringLiteral("The plug-in %1 was not found").arg(IeVisionPluginFileName());
        return false;
    }
    // RTLD_NOW binds all undefined symbols now, so a missing dependency fails here rather than on
    // a later call; RTLD_LOCAL keeps the module's symbols out of libraries loaded afterwards.
    m_library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_path = path;
    if (resolve())
        return true;
    const QString error = m_error;
    unload();
    m_error = error;
    return false;
}

bool IeVisionPlugin::resolve() {
    auto api = std::make_unique<Api>();
    bool complete = true;
    // Looks up every name even after one fails; complete stays true only if each lookup gave a
    // non-null address.
    auto symbol = [&](auto& target, const char* name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(m_library, name));
        complete = complete && target;
    };
    symbol(api->abiVersion, "ievision_abi_version");
    symbol(api->createScanner, "ievision_create_barcode_scanner");
    symbol(api->destroyScanner, "ievision_destroy_barcode_scanner");
    symbol(api->scan, "ievision_scan");
    symbol(api->lastError, "ievision_last_error");
    symbol(api->resultSize, "ievision_result_size");
    symbol(api->resultText, "ievision_result_text");
    symbol(api->resultFormat, "ievision_result_format");
    symbol(api->resultRect, "ievision_result_rect");
    symbol(api->freeResult, "ievision_free_result");
    if (!complete) {
        m_error = QStringLiteral("%1 is not the IEVision plug-in").arg(m_path);
        return false;
    }
    if (api->abiVersion() != IEVISION_ABI_VERSION) {
        m_error = QStringLiteral("%1 has interface version %2, not %3")
                      .arg(m_path)
                      .arg(api->abiVersion())
                      .arg(IEVISION_ABI_VERSION);
        return false;
    }
    // The table reaches m_api only after both checks pass; on either failure the unique_ptr frees
    // it.
    m_api = api.release();
    return true;
}

bool IeVisionPlugin::isAvailable() {
    // After a failed automatic load this returns false without looking again.
    if (!m_api && !m_searched)
        load(FindIeVisionPlugin());
    return m_api != nullptr;
}

std::vector<BarcodeSymbol> IeVisionPlugin::readBarcodes(const QImage& image, const QRect& rect) {
    if (!isAvailable())
        throw IeVisionError(m_error.toStdString());
    std::vector<BarcodeSymbol> symbols;
    if (image.isNull())
        return symbols;
    QImage keep;
    const ievision_image view = moduleImage(image, keep);
    // A null QRect becomes width and height 0, which the module reads as the whole image.
    const ievision_rect area{rect.x(), rect.y(), rect.isNull() ? 0 : rect.width(),
                             rect.isNull() ? 0 : rect.height()};
    // The deleter destroys the scanner on every exit, the throws below included.
    const std::unique_ptr<ievision_scanner, decltype(m_api->destroyScanner)> scanner(m_api->createScanner(),
                                                                                     m_api->destroyScanner);
    if (!scanner)
        throw IeVisionError("The IEVision plug-in cannot create a barcode scanner");
    ievision_result* result = m_api->scan(scanner.get(), &view, area);
    if (!result)
        throw IeVisionError(QString::fromUtf8(m_api->lastError(scanner.get())).toStdString());
    for (int i = 0; i < m_api->resultSize(result); ++i) {
        const ievision_rect r = m_api->resultRect(result, i);
        symbols.push_back({QString::fromUtf8(m_api->resultText(result, i)),
                           QString::fromUtf8(m_api->resultFormat(result, i)),
                           QRect(r.x, r.y, r.width, r.height)});
    }
    m_api->freeResult(result);
    return symbols;
}
