#pragma once
// The loader of the barcode plug-in module "ievision" (the image library's IEVision plug-in).
// The module is looked for beside the program and loaded at run time; when it is missing, the caller
// can tell (isAvailable() is false and readBarcodes throws IeVisionError).
#include <QImage>
#include <QRect>
#include <QString>
#include <stdexcept>
#include <vector>

class IeVisionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BarcodeSymbol {
    QString text;
    // zxing-cpp's name of the format: "Code39", "Code128", "EAN-13", "QRCode", "DataMatrix" ...
    QString format;
    QRect rect;
};

// The module's file name: "ievision" with the platform's library suffix.
QString IeVisionPluginFileName();

// With F the program's folder and a trailing "/", the first existing of F + name, F + "../../../Registered/"
// + name, F + "../../../Trial/" + name, F + "../" + name and F + "../../" + name; else empty.
QString FindIeVisionPlugin();

class IeVisionPlugin {
public:
    static IeVisionPlugin& instance();
    ~IeVisionPlugin();

    // Loads the module (replacing one loaded before); false when it cannot be used, loadError() says why.
    bool load(const QString& path);
    void unload();
    // Whether a module is loaded; the first call without one looks for it with FindIeVisionPlugin.
    bool isAvailable();
    QString path() const { return m_path; }
    QString loadError() const { return m_error; }

    // Every barcode of the image within rect (a null rect is the whole image), in reading order.
    std::vector<BarcodeSymbol> readBarcodes(const QImage& image, const QRect& rect = QRect());

private:
    IeVisionPlugin() = default;
    struct Api;
    bool resolve();

    void* m_library = nullptr;
    Api* m_api = nullptr;
    bool m_searched = false;
    QString m_path;
    QString m_error;
};
