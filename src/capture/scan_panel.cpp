/*
 * Builds the scanner-choice components inside a parent and turns their state into acquisition
 * settings. RefreshScanSources fills ComboBox1, keeps SelectedSource on the index the list fill
 * returns, then fills ComboBox2 from that source's pixel types. ScanIntoView reads SelectedSource
 * again from ComboBox1's current item just before acquiring, so a source picked after the last
 * refresh is the one read. ChosenPixelType and ApplyScanSettings carry ComboBox2 and "dialog" into
 * the settings.
 */
#include "capture/scan_panel.h"

#include "core/form_parts.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/scan/acquire.h"
#include "platform/scan/pixel_types.h"
#include "platform/scan/scan_sources.h"
#include "platform/ui/eliding_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

void ScanPanel::setupScanPanel(QWidget* parent) {
    GroupBox2 = Named<QGroupBox>("GroupBox2", parent);
    GroupBox2->setTitle(QStringLiteral(" Select scanner "));
    ComboBox1 = WithName(new ElidingComboBox(GroupBox2), "ComboBox1");
    Label3 = NewLabel("Label3", QStringLiteral("Colors:"), GroupBox2);
    ComboBox2 = Named<QComboBox>("ComboBox2", GroupBox2);
    dialog = Named<QCheckBox>("dialog", GroupBox2);
    dialog->setText(QStringLiteral("Show Dialog"));
    dialog->setChecked(true);
}

void ScanPanel::FillPixelTypeList(ScanSource* source) {
    ComboBox2->clear();
    if (!source)
        return;
    // Each item stores the numeric type as its data; a type for which TwainPixelTypeName gives an
    // empty name gets no item.
    for (int type : source->pixelTypes())
        if (const QString name = TwainPixelTypeName(type); !name.isEmpty())
            ComboBox2->addItem(name, type);
    // findData gives -1 when the source's current type has no item, which leaves no item chosen,
    // so ChosenPixelType then answers -1.
    ComboBox2->setCurrentIndex(ComboBox2->findData(source->currentPixelType()));
}

int ScanPanel::ChosenPixelType() const {
    // An empty or unchosen list gives -1, the value ApplyScanSettings passes on as "the source's
    // own type".
    return ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toInt() : -1;
}

AcquireSettings ScanPanel::ApplyScanSettings(double resolution, int pixelType) const {
    AcquireSettings settings;
    settings.showSourceDialog = dialog->isChecked();
    settings.progressIndicators = false;
    settings.pixelType = pixelType;
    settings.xResolution = resolution;
    settings.yResolution = resolution;
    return settings;
}

void ScanPanel::RefreshScanSources() {
    SelectedSource = FillScanSourceList(*ComboBox1, ComboBox1->currentText());
    FillPixelTypeList(SelectedScanSource());
}

ScanSource* ScanPanel::SelectedScanSource() const { return ScanSources::instance().at(SelectedSource); }

void ScanPanel::ScanIntoView(MultiPageView& view, double resolution) {
    if (!view.pages().isEmpty())
        view.pages().deselect();
    const AcquireSettings settings = ApplyScanSettings(resolution, ChosenPixelType());
    // An empty source list keeps the index from the last refresh.
    if (ComboBox1->count() > 0)
        SelectedSource = ComboBox1->currentData().toInt();
    // Pending events run here, after the deselection and before acquisition starts.
    QCoreApplication::processEvents();
    if (ScanSource* source = SelectedScanSource())
        AcquireIntoView(*source, settings, view);
}
