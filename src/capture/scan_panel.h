#pragma once
// The scanner choice of the capture screens: the group box "GroupBox2" with the source list "ComboBox1",
// the pixel-type list "ComboBox2" under "Label3" and the box "dialog", and the acquisition settings
// made from them. A screen holds them as its own components and lays them out itself.
#include "platform/scan/scan_source.h"

class MultiPageView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

struct ScanPanel {
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // scan source names, each item holding its source's index; a long
                                    // name is shown elided in the middle
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr; // the pixel types of the chosen source
    QCheckBox* dialog = nullptr;    // show the source's own dialog while acquiring
    int SelectedSource = -1;        // the index of the source the next scan reads

    // The source list made anew, the source chosen before staying chosen, and its pixel types.
    void RefreshScanSources();
    ScanSource* SelectedScanSource() const;
    // The view's selection dropped, then the source chosen in ComboBox1 read into the view at the
    // resolution and the chosen pixel type.
    void ScanIntoView(MultiPageView& view, double resolution);

    // The components under a group box of the parent, "dialog" checked, not laid out.
    void setupScanPanel(QWidget* parent);
    // The source's pixel types by name, its current one chosen; empty without a source.
    void FillPixelTypeList(ScanSource* source);
    // The type chosen in ComboBox2; -1 (the source's own) when none is.
    int ChosenPixelType() const;
    // The next acquisition: the source's dialog as "dialog" says, no progress window, the resolution
    // both ways and the pixel type (-1: the source's own).
    AcquireSettings ApplyScanSettings(double resolution, int pixelType = -1) const;
};
