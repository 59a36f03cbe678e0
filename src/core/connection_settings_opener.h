#pragma once
// A screen whose action opens the connection settings screen.
class ConnectionSettingsOpener {
public:
    virtual ~ConnectionSettingsOpener() = default;
    virtual void OpenConnectionSettings() = 0;
};
