/*
 * Appends the texts of the barcodes that the shared plug-in instance reads from a page. A missing
 * plug-in, or an exception thrown by the read, is reported in an error box and returns false.
 */
#include "capture/vision_barcode_reader.h"

#include "platform/barcode/ievision_plugin.h"
#include "platform/ui/dialog_service.h"

bool ReadVisionBarcodes(QStringList& codes, const QImage& page) {
    IeVisionPlugin& plugin = IeVisionPlugin::instance();
    if (!plugin.isAvailable()) {
        MessageDlg(QString::fromUtf8(VisionPluginMissingText), MsgDlgType::Error, mbOK);
        return false;
    }
    try {
        // Nothing is appended until readBarcodes has returned, so a read that throws leaves the
        // caller's list as it was.
        for (const BarcodeSymbol& symbol : plugin.readBarcodes(page))
            codes.append(symbol.text);
        return true;
    } catch (const std::exception& error) {
        MessageDlg(QString::fromUtf8(VisionReadErrorText) + QString::fromUtf8(error.what()),
                   MsgDlgType::Error, mbOK);
        return false;
    }
}
