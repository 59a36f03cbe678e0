#pragma once
// A scan source in TWAIN's place: a SANE device or an image folder.
#include "platform/imaging/page_image.h"

#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

class ScanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One setting of a source, as its options dialog shows it.
struct ScanOption {
    enum class Type { Bool, Int, Fixed, String };
    QString name;
    QString title;
    QString description;
    Type type = Type::Int;
    QVariant value;
    // A range (minimum, maximum, step; step 0 = any) or a list of allowed values; neither = free.
    bool hasRange = false;
    double minimum = 0, maximum = 0, step = 0;
    QVariantList allowed;
    QString unit;
};

struct AcquireSettings {
    double xResolution = 300;
    double yResolution = 300;
    // Left, top, right and bottom in inches; all 0 = the whole scan area.
    double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    // A TWAIN pixel-type value; -1 leaves the source's own.
    int pixelType = -1;
    // Show the source's options (our own dialog) before scanning; Cancel there acquires nothing.
    bool showSourceDialog = false;
    // A progress window with a Cancel button while acquiring.
    bool progressIndicators = false;
    // Further option values by name, applied after the settings above.
    std::map<QString, QVariant> options;

    bool wholeArea() const { return frameLeft == 0 && frameTop == 0 && frameRight == 0 && frameBottom == 0; }
};

struct AcquireHooks {
    std::function<void(PageImage&& page)> page;
    // Percent of the current page.
    std::function<void(int percent)> progress;
    // Polled while reading; true stops after the pages already complete.
    std::function<bool()> cancelled;
};

class ScanSource {
public:
    virtual ~ScanSource() = default;
    virtual QString name() const = 0;
    // TWAIN pixel-type values the source offers, in its own order.
    virtual std::vector<int> pixelTypes() = 0;
    // The source's current pixel type, -1 when it has none of 0..9.
    virtual int currentPixelType() = 0;
    virtual std::vector<ScanOption> options() = 0;
    virtual void setOption(const QString& name, const QVariant& value) = 0;
    // Applies resolution, frame, pixel type and the further options.
    virtual void apply(const AcquireSettings& settings) = 0;
    // Reads pages: a feeder until it has no more documents, otherwise one page. Returns the page count.
    virtual int scan(const AcquireHooks& hooks) = 0;
};
