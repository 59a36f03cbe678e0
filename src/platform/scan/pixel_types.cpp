/*
 * Converts between TWAIN pixel-type values and their names, and between the first three values and
 * SANE scan-mode strings.
 */
#include "platform/scan/pixel_types.h"

namespace {

// Indexed by pixel type: positions 0, 1 and 2 match TWPT_BW, TWPT_GRAY and TWPT_RGB.
constexpr const char* kSaneModes[] = {"Lineart", "Gray", "Color"};

} // namespace

QString TwainPixelTypeName(int pixelType) {
    if (pixelType < 0 || pixelType >= int(TwainPixelTypeNames.size()))
        return {};
    return QString::fromLatin1(TwainPixelTypeNames[size_t(pixelType)]);
}

std::optional<int> SaneModeToPixelType(const QString& mode) {
    for (int i = 0; i < 3; ++i)
        if (mode.compare(QLatin1String(kSaneModes[i]), Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

QString PixelTypeToSaneMode(int pixelType) {
    return pixelType >= 0 && pixelType < 3 ? QString::fromLatin1(kSaneModes[pixelType]) : QString();
}
