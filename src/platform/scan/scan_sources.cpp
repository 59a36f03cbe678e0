/*
 * Keeps one process-wide, lazily built list of scan sources: a FolderSource for each folder from
 * ScanFoldersFromEnvironment, then a SaneSource for each SANE device. list builds the vector once
 * and returns it until it is refreshed or reset; names and at both go through list, so they can
 * trigger the build. reset also ends the SANE session, which requires every SaneSource to be
 * destroyed first.
 */
#include "platform/scan/scan_sources.h"

#include "platform/scan/folder_source.h"
#include "platform/scan/sane_source.h"

ScanSources& ScanSources::instance() {
    static ScanSources sources;
    return sources;
}

const std::vector<std::unique_ptr<ScanSource>>& ScanSources::list(bool refresh) {
    if (m_made && !refresh)
        return m_sources;
    // The old sources are destroyed here, so pointers returned earlier by at() are no longer valid
    // after a refresh.
    m_sources.clear();
    for (const QString& folder : ScanFoldersFromEnvironment())
        m_sources.push_back(std::make_unique<FolderSource>(folder));
    try {
        for (const SaneDeviceInfo& device : SaneSession::instance().devices(refresh))
            m_sources.push_back(std::make_unique<SaneSource>(device));
    } catch (const ScanError&) {
        // No SANE: the folder sources remain, as a workstation without TWAIN sources has none.
    }
    m_made = true;
    return m_sources;
}

QStringList ScanSources::names(bool refresh) {
    QStringList names;
    for (const auto& source : list(refresh))
        names << source->name();
    return names;
}

ScanSource* ScanSources::at(int index) {
    const auto& sources = list();
    return index >= 0 && index < int(sources.size()) ? sources[size_t(index)].get() : nullptr;
}

void ScanSources::reset() {
    // The sources must be cleared before shutdown, because SaneSession requires every SaneSource
    // to be gone by then.
    m_sources.clear();
    m_made = false;
    SaneSession::instance().shutdown();
}
