#pragma once
// Barcodes of one whole page through the barcode plug-in module, for the inpatient page splitting.
#include <QImage>
#include <QStringList>

inline constexpr const char* VisionPluginMissingText = "An error .. the IEVision plug-in.";
inline constexpr const char* VisionReadErrorText = "An error was encountered processing this image: ";

// Appends the text of every barcode the plug-in finds on the page, in its reading order. A missing or
// unusable plug-in, or a failed read, is shown in an error box and gives false; the caller's list then
// keeps what it held.
bool ReadVisionBarcodes(QStringList& codes, const QImage& page);
