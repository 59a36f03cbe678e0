#pragma once
// TWAIN pixel types, their names, and how SANE's scan modes stand for them.
#include <QString>
#include <array>
#include <optional>

enum TwainPixelType {
    TWPT_BW = 0,
    TWPT_GRAY = 1,
    TWPT_RGB = 2,
    TWPT_PALETTE = 3,
    TWPT_CMY = 4,
    TWPT_CMYK = 5,
    TWPT_YUV = 6,
    TWPT_YUVK = 7,
    TWPT_CIEXYZ = 8,
    TWPT_LAB = 9,
};

// The names by pixel-type value.
inline constexpr std::array<const char*, 10> TwainPixelTypeNames = {
    "Black&White", "GrayScale", "RGB", "Palette", "CMY", "CMYK", "YUV", "YUVK", "CIEXYZ", "LAB"};

// The name of a pixel-type value, empty outside 0..9.
QString TwainPixelTypeName(int pixelType);

// SANE's "Lineart", "Gray" and "Color" (any case) stand for 0, 1 and 2; other modes for none.
std::optional<int> SaneModeToPixelType(const QString& mode);
// The SANE mode for 0, 1 or 2; empty for other values.
QString PixelTypeToSaneMode(int pixelType);
