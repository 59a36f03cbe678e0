#pragma once
// The lottery capture screen over an image-folder scan source, for the screen tests.
#include "capture/scanner_loterry_u.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Makes the folders the scan sources, in order.
void UseScanFolders(const QStringList& folders);
// Saves the sheets as the folder's images, in order.
void SaveSheets(const QString& folder, const QList<QImage>& sheets);
void Activate(Tscanner_loterry_f& screen);

// An image folder "scans" as the only scan source and a frozen clock (14 December 2026, 10:30:00).
class LotteryCapture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sheets alone in the scan folder, scanned into the screen and processed.
    void scanAndProcess(Tscanner_loterry_f& screen, const QList<QImage>& sheets);

    QString scans;
};
