#pragma once
// The scan sources of the workstation: the image folders of QUORALIS_SCAN_FOLDERS, then the SANE devices.
// The list is made once and kept (SANE's enumeration is slow); refresh makes it anew.
#include "platform/scan/scan_source.h"

#include <memory>

class ScanSources {
public:
    static ScanSources& instance();

    // Made on first use; a SANE library that cannot start leaves only the folder sources.
    const std::vector<std::unique_ptr<ScanSource>>& list(bool refresh = false);
    QStringList names(bool refresh = false);
    // The source at index, nullptr when out of range.
    ScanSource* at(int index);
    // Forgets the list and ends SANE, so that the next use reads the environment and enumerates again.
    // (SANE itself reads SANE_CONFIG_DIR only once per process.)
    void reset();

private:
    bool m_made = false;
    std::vector<std::unique_ptr<ScanSource>> m_sources;
};
