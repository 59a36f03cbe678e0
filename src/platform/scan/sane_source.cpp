/*
 * Drives scanners through SANE. SaneSession starts the library once, on the first call that needs
 * it, and caches the device list. SaneSource opens its device lazily on first use and closes it on
 * destruction. Options are looked up by name on every access and read or written as SANE words or
 * strings; numeric requests are snapped to the device's constraint. apply() sets the mode, the
 * resolutions, the scan area and then any extra options; scan() starts one page at a time, reads
 * each page's frames through SaneFrames, and repeats only while a feeder source is selected.
 */
#include "platform/scan/sane_source.h"

#include "platform/scan/pixel_types.h"
#include "platform/scan/sane_frames.h"

#include <algorithm>
#include <cmath>
#include <sane/saneopts.h>

namespace {

constexpr double kMmPerInch = 25.4;

QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

double numberOf(const SANE_Option_Descriptor* d, SANE_Word word) {
    // SANE_TYPE_FIXED words hold fixed-point numbers that SANE_UNFIX converts; other numeric words
    // are plain integers.
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SANE_Word wordOf(const SANE_Option_Descriptor* d, double value) {
    // Integer options are rounded to the nearest value, so 299.6 becomes 300.
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
}

// The permitted value nearest to wanted.
double nearestAllowed(const SANE_Option_Descriptor* d, double wanted) {
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const double lo = numberOf(d, d->constraint.range->min);
        const double hi = numberOf(d, d->constraint.range->max);
        const double quant = numberOf(d, d->constraint.range->quant);
        double value = std::clamp(wanted, lo, hi);
        if (quant > 0)
            value = std::min(hi, lo + std::round((value - lo) / quant) * quant);
        return value;
    }
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = d->constraint.word_list;
        double best = wanted;
        double distance = INFINITY;
        // Element 0 of the word list is its length and the values follow it. On a tie the earlier
        // value is kept, and an empty list leaves wanted unchanged.
        for (int i = 1; i <= list[0]; ++i) {
            const double v = numberOf(d, list[i]);
            if (std::abs(v - wanted) < distance) {
                distance = std::abs(v - wanted);
                best = v;
            }
        }
        return best;
    }
    // Options without a numeric constraint take the value as asked.
    return wanted;
}

bool usable(const SANE_Option_Descriptor* d) {
    // Keeps only options that can be shown and set as one value: named, active, settable, neither
    // buttons nor groups, and a single word unless they are strings, which leaves out arrays.
    return d && d->name && *d->name && d->type != SANE_TYPE_BUTTON && d->type != SANE_TYPE_GROUP &&
           SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) &&
           (d->type == SANE_TYPE_STRING || d->size == SANE_Int(sizeof(SANE_Word)));
}

QString unitName(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return QStringLiteral("px");
    case SANE_UNIT_BIT:
        return QStringLiteral("bit");
    case SANE_UNIT_MM:
        return QStringLiteral("mm");
    case SANE_UNIT_DPI:
        return QStringLiteral("dpi");
    case SANE_UNIT_PERCENT:
        return QStringLiteral("%");
    case SANE_UNIT_MICROSECOND:
        return QStringLiteral("µs");
    default:
        return {};
    }
}

void describeConstraint(const SANE_Option_Descriptor* d, ScanOption& option) {
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        option.hasRange = true;
        option.minimum = numberOf(d, d->constraint.range->min);
        option.maximum = numberOf(d, d->constraint.range->max);
        option.step = numberOf(d, d->constraint.range->quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        for (int i = 1; i <= d->constraint.word_list[0]; ++i)
            option.allowed.push_back(numberOf(d, d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        // The string list ends at a null pointer.
        for (int i = 0; d->constraint.string_list[i]; ++i)
            option.allowed.push_back(text(d->constraint.string_list[i]));
    }
}

} // namespace

SaneSession& SaneSession::instance() {
    // One session per process; the static is built on the first call.
    static SaneSession session;
    return session;
}

void SaneSession::ensureStarted() {
    if (m_started)
        return;
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD)
        throw ScanError(QStringLiteral("SANE: %1").arg(text(sane_strstatus(status))).toStdString());
    m_started = true;
}

const std::vector<SaneDeviceInfo>& SaneSession::devices(bool refresh) {
    ensureStarted();
    // The cached list is returned unless refresh is asked for; the first call always queries the
    // backends.
    if (m_enumerated && !refresh)
        return m_devices;
    const SANE_Device** list = nullptr;
    // Passing SANE_FALSE includes devices that are not local.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        throw ScanError(QStringLiteral("SANE: %1").arg(text(sane_strstatus(status))).toStdString());
    m_devices.clear();
    // A null list yields no devices; each entry is copied into QStrings.
    for (int i = 0; list && list[i]; ++i)
        m_devices.push_back(
            {text(list[i]->name), text(list[i]->vendor), text(list[i]->model), text(list[i]->type)});
    m_enumerated = true;
    return m_devices;
}

void SaneSession::shutdown() {
    // Clearing the flags lets a later call start the library and enumerate again.
    if (m_started)
        sane_exit();
    m_started = false;
    m_enumerated = false;
    m_devices.clear();
}

SaneSource::SaneSource(SaneDeviceInfo device) : m_device(std::move(device)) {}

SaneSource::~SaneSource() {
    if (m_handle)
        sane_close(m_handle);
}

QString SaneSource::name() const {
    return QStringLiteral("%1 %2 (%3)").arg(m_device.vendor, m_device.model, m_device.name);
}

void SaneSource::fail(const QString& what, SANE_Status status) const {
    throw ScanError(
        QStringLiteral("%1: %2: %3").arg(name(), what, text(sane_strstatus(status))).toStdString());
}

// The device opens when first needed. On failure the handle is reset, so the next call tries
// again, and fail throws.
SANE_Handle SaneSource::handle() {
    if (!m_handle) {
        const SANE_Status status = sane_open(m_device.name.toUtf8().constData(), &m_handle);
        if (status != SANE_STATUS_GOOD) {
            m_handle = nullptr;
            fail(QStringLiteral("cannot open the device"), status);
        }
    }
    return m_handle;
}

const SANE_Option_Descriptor* SaneSource::descriptor(int index) {
    return sane_get_option_descriptor(handle(), index);
}

int SaneSource::findOption(const QString& name) {
    const QByteArray wanted = name.toUtf8();
    // Option 0 is the option count in SANE, so the search starts at 1 and ends at the first index
    // without a descriptor. Inactive options with the same name are passed over.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = descriptor(i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name && SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
}

QVariant SaneSource::option(const QString& name) {
    const int index = findOption(name);
    if (index < 0)
        return {};
    const SANE_Option_Descriptor* d = descriptor(index);
    // The buffer is at least one word, plus a zero byte so that a string filling all of d->size
    // still ends.
    std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(sizeof(SANE_Word)))) + 1, '\0');
    const SANE_Status status =
        sane_control_option(handle(), index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        fail(QStringLiteral("cannot read the option %1").arg(name), status);
    SANE_Word word = 0;
    // Numeric types occupy the first word; strings are read from the buffer as text below.
    std::memcpy(&word, buffer.data(), sizeof word);
    switch (d->type) {
    case SANE_TYPE_BOOL:
        return word == SANE_TRUE;
    case SANE_TYPE_INT:
        return int(word);
    case SANE_TYPE_FIXED:
        return SANE_UNFIX(word);
    case SANE_TYPE_STRING:
        return text(buffer.data());
    default:
        return {};
    }
}

void SaneSource::setOption(const QString& name, const QVariant& value) {
    const int index = findOption(name);
    if (index < 0)
        throw ScanError(QStringLiteral("%1: there is no option %2").arg(this->name(), name).toStdString());
    const SANE_Option_Descriptor* d = descriptor(index);
    SANE_Word word = 0;
    QByteArray string;
    void* data = &word;
    if (d->type == SANE_TYPE_BOOL)
        word = value.toBool() ? SANE_TRUE : SANE_FALSE;
    else if (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)
        word = wordOf(d, value.toDouble());
    else if (d->type == SANE_TYPE_STRING) {
        string = value.toString().toUtf8();
        // The text is zero-padded to at least the option's size and always keeps a terminator.
        string.resize(std::max<qsizetype>(string.size() + 1, d->size), '\0');
        data = string.data();
    } else {
        // Buttons, groups and other types are left alone without an error.
        return;
    }
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(handle(), index, SANE_ACTION_SET_VALUE, data, &info);
    if (status != SANE_STATUS_GOOD)
        fail(QStringLiteral("cannot set the option %1").arg(name), status);
}

std::vector<int> SaneSource::pixelTypes() {
    std::vector<int> types;
    // Only modes that map to a TWAIN type count. Without a mode option or its string list, the
    // result is empty.
    const int index = findOption(SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor* d = index < 0 ? nullptr : descriptor(index);
    if (!d || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return types;
    for (int i = 0; d->constraint.string_list[i]; ++i)
        if (const auto type = SaneModeToPixelType(text(d->constraint.string_list[i])))
            types.push_back(*type);
    return types;
}

int SaneSource::currentPixelType() {
    const QVariant mode = option(SANE_NAME_SCAN_MODE);
    // Returns -1 when the mode is missing or is not one of the three mapped modes.
    return SaneModeToPixelType(mode.toString()).value_or(-1);
}

std::vector<ScanOption> SaneSource::options() {
    std::vector<ScanOption> list;
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = descriptor(i);
        if (!d)
            break;
        if (!usable(d))
            continue;
        ScanOption option;
        option.name = text(d->name);
        option.title = text(d->title);
        option.description = text(d->desc);
        // Anything that passed usable and is not bool, int or fixed is a string.
        option.type = d->type == SANE_TYPE_BOOL    ? ScanOption::Type::Bool
                      : d->type == SANE_TYPE_INT   ? ScanOption::Type::Int
                      : d->type == SANE_TYPE_FIXED ? ScanOption::Type::Fixed
                                                   : ScanOption::Type::String;
        option.unit = unitName(d->unit);
        // Each option's current value is read from the device.
        option.value = this->option(option.name);
        describeConstraint(d, option);
        list.push_back(option);
    }
    return list;
}

void SaneSource::setResolution(const QString& name, double dpi) {
    const int index = findOption(name);
    // A device without that option is left alone.
    if (index < 0)
        return;
    setOption(name, nearestAllowed(descriptor(index), dpi));
}

void SaneSource::setFrame(const AcquireSettings& s) {
    struct Edge {
        const char* name;
        double inches;
        bool maximum;
        double dpi;
    } edges[] = {{SANE_NAME_SCAN_TL_X, s.frameLeft, false, s.xResolution},
                 {SANE_NAME_SCAN_TL_Y, s.frameTop, false, s.yResolution},
                 {SANE_NAME_SCAN_BR_X, s.frameRight, true, s.xResolution},
                 {SANE_NAME_SCAN_BR_Y, s.frameBottom, true, s.yResolution}};
    for (const Edge& e : edges) {
        const int index = findOption(e.name);
        if (index < 0)
            continue;
        const SANE_Option_Descriptor* d = descriptor(index);
        double value = 0;
        // For the whole area, a ranged edge goes to the end of its range: the maximum for the
        // right and bottom edges, the minimum for the left and top.
        if (s.wholeArea() && d->constraint_type == SANE_CONSTRAINT_RANGE)
            value = numberOf(d, e.maximum ? d->constraint.range->max : d->constraint.range->min);
        else
            value = nearestAllowed(d, d->unit == SANE_UNIT_PIXEL ? e.inches * e.dpi : e.inches * kMmPerInch);
        setOption(e.name, value);
    }
}

void SaneSource::apply(const AcquireSettings& settings) {
    // Pixel types outside 0..2 have no SANE mode and leave the device's mode as it is.
    const QString mode = PixelTypeToSaneMode(settings.pixelType);
    if (!mode.isEmpty()) {
        const auto offered = pixelTypes();
        // A mapped type the device does not list fails before anything is set.
        if (std::find(offered.begin(), offered.end(), settings.pixelType) == offered.end())
            throw ScanError(QStringLiteral("%1: the pixel type %2 is not offered")
                                .arg(name(), TwainPixelTypeName(settings.pixelType))
                                .toStdString());
        setOption(SANE_NAME_SCAN_MODE, mode);
    }
    // A separate x resolution option is preferred; otherwise the common resolution option takes
    // the x value. The y value is set only when its own option exists.
    if (findOption(SANE_NAME_SCAN_X_RESOLUTION) >= 0)
        setResolution(SANE_NAME_SCAN_X_RESOLUTION, settings.xResolution);
    else
        setResolution(SANE_NAME_SCAN_RESOLUTION, settings.xResolution);
    setResolution(SANE_NAME_SCAN_Y_RESOLUTION, settings.yResolution);
    setFrame(settings);
    // Extra options go last, so they override values the settings set.
    for (const auto& [option, value] : settings.options)
        setOption(option, value);
}

bool SaneSource::feederSelected() {
    const QString source = option(SANE_NAME_SCAN_SOURCE).toString();
    // A feeder is detected from the source option's text; any of these words means several pages
    // may come.
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
}

double SaneSource::resolution(const char* axisName) {
    // Without a per-axis option the common resolution is used; when that is missing too, the
    // result is 0.
    const QVariant axis = option(axisName);
    if (axis.isValid())
        return axis.toDouble();
    return option(SANE_NAME_SCAN_RESOLUTION).toDouble();
}

int SaneSource::scan(const AcquireHooks& hooks) {
    const bool feeder = feederSelected();
    // The resolutions are read back from the device after apply, so pages carry the values the
    // device accepted.
    const double xDpi = resolution(SANE_NAME_SCAN_X_RESOLUTION);
    const double yDpi = resolution(SANE_NAME_SCAN_Y_RESOLUTION);
    int pages = 0;
    // sane_cancel runs on every way out of scan, exceptions included.
    struct CancelAtEnd {
        SANE_Handle h;
        ~CancelAtEnd() { sane_cancel(h); }
    } cancelAtEnd{handle()};
    while (!(hooks.cancelled && hooks.cancelled())) {
        const SANE_Status status = sane_start(handle());
        // No documents, or a cancel from the device, ends the run without an error; for a feeder
        // this is the normal end.
        if (status == SANE_STATUS_NO_DOCS || status == SANE_STATUS_CANCELLED)
            break;
        if (status != SANE_STATUS_GOOD)
            fail(QStringLiteral("cannot start scanning"), status);
        std::optional<PageImage> page = readPage(hooks);
        // A cancel during reading drops the partial page.
        if (!page)
            break;
        page->xDpi = xDpi;
        page->yDpi = yDpi;
        ++pages;
        if (hooks.page)
            hooks.page(std::move(*page));
        // Without a feeder, only one page is scanned.
        if (!feeder)
            break;
    }
    return pages;
}

std::optional<PageImage> SaneSource::readPage(const AcquireHooks& hooks) {
    SaneFrames frames;
    for (int frame = 0;; ++frame) {
        SANE_Parameters p{};
        SANE_Status status = sane_get_parameters(handle(), &p);
        if (status != SANE_STATUS_GOOD)
            fail(QStringLiteral("cannot read the scan parameters"), status);
        std::vector<unsigned char> data;
        // When lines is not positive, no space is reserved and no progress is reported for the
        // frame.
        const size_t expected = p.lines > 0 ? size_t(p.lines) * size_t(p.bytes_per_line) : 0;
        data.reserve(expected);
        std::vector<unsigned char> chunk(64 * 1024);
        for (;;) {
            if (hooks.cancelled && hooks.cancelled())
                return std::nullopt;
            SANE_Int length = 0;
            status = sane_read(handle(), chunk.data(), SANE_Int(chunk.size()), &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status == SANE_STATUS_CANCELLED)
                return std::nullopt;
            if (status != SANE_STATUS_GOOD)
                fail(QStringLiteral("cannot read the scan"), status);
            // Only the length the backend reports is kept.
            data.insert(data.end(), chunk.begin(), chunk.begin() + length);
            if (hooks.progress && expected > 0) {
                const int share = frames.framesExpected(p.format);
                // Progress spreads over the page's frames: the second of three frames, half read,
                // gives (100 + 50) / 3 = 50.
                hooks.progress(int((frame * 100 + data.size() * 100 / expected) / size_t(share)));
            }
        }
        frames.add(p, std::move(data));
        // Each further frame of separate colour needs a new sane_start until the last frame
        // arrives.
        if (p.last_frame)
            break;
        status = sane_start(handle());
        if (status != SANE_STATUS_GOOD)
            fail(QStringLiteral("cannot start the next frame"), status);
    }
    // The resolutions are zero here; scan fills them in.
    return PageImage{frames.image(), 0, 0};
}
