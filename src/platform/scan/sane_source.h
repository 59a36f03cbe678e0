#pragma once
// SANE devices as scan sources.
#include "platform/scan/scan_source.h"

#include <sane/sane.h>

struct SaneDeviceInfo {
    QString name;
    QString vendor;
    QString model;
    QString type;
};

// The SANE library, initialised on first use; its device list is enumerated once and kept.
class SaneSession {
public:
    static SaneSession& instance();
    const std::vector<SaneDeviceInfo>& devices(bool refresh = false);
    // Ends the library (sane_exit); the next use initialises it again and reads its configuration anew.
    // Every SaneSource must be gone before.
    void shutdown();

private:
    void ensureStarted();
    bool m_started = false;
    bool m_enumerated = false;
    std::vector<SaneDeviceInfo> m_devices;
};

class SaneSource : public ScanSource {
public:
    explicit SaneSource(SaneDeviceInfo device);
    ~SaneSource() override;

    // "vendor model (device name)".
    QString name() const override;
    const SaneDeviceInfo& device() const { return m_device; }
    std::vector<int> pixelTypes() override;
    int currentPixelType() override;
    std::vector<ScanOption> options() override;
    void setOption(const QString& name, const QVariant& value) override;
    QVariant option(const QString& name);
    void apply(const AcquireSettings& settings) override;
    int scan(const AcquireHooks& hooks) override;
    // Whether the selected document source is a feeder ("ADF", "Feeder" or "Duplex" in its name).
    bool feederSelected();

private:
    SANE_Handle handle();
    int findOption(const QString& name);
    const SANE_Option_Descriptor* descriptor(int index);
    [[noreturn]] void fail(const QString& what, SANE_Status status) const;
    void setResolution(const QString& name, double dpi);
    void setFrame(const AcquireSettings& settings);
    double resolution(const char* axisName);
    std::optional<PageImage> readPage(const AcquireHooks& hooks);

    SaneDeviceInfo m_device;
    SANE_Handle m_handle = nullptr;
};
