#pragma once
// An image folder as a scan source (scan-to-folder scanners, tests): acquiring takes its image files in
// name order, the pages of a multi-page TIFF one by one, as a sheet feeder would. Files stay in the folder.
#include "platform/scan/scan_source.h"

class FolderSource : public ScanSource {
public:
    explicit FolderSource(QString folder);

    QString name() const override { return m_folder; }
    std::vector<int> pixelTypes() override { return {}; }
    int currentPixelType() override { return -1; }
    std::vector<ScanOption> options() override { return {}; }
    void setOption(const QString& name, const QVariant& value) override;
    void apply(const AcquireSettings& settings) override;
    int scan(const AcquireHooks& hooks) override;

    // The image files that an acquisition takes, in order.
    QStringList files() const;

private:
    QString m_folder;
    AcquireSettings m_settings;
};

// The folders named in QUORALIS_SCAN_FOLDERS, separated by ":"; empty entries are skipped.
QStringList ScanFoldersFromEnvironment();
