/*
 * Edits a layout's page setup in a form dialog. The constructor fills a paper combo, millimetre
 * spin boxes and orientation radios from a ReportPage, and page() reads them back into a new
 * ReportPage in whole micrometres. Choosing a listed paper copies its size into the width and
 * height boxes and locks them, while Custom leaves them editable. paperChanged runs once at the
 * end of the constructor and again on every later paper choice.
 */
#include "platform/report/report_page_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <cmath>

namespace {

// A listed paper: its combo text, with width and height in micrometres, which paperChanged divides
// by 1000 to show millimetres.
struct Paper {
    const char* name;
    int width;
    int height;
};

// The papers offered in the combo, in this order and before Custom; paperChanged finds the chosen
// one by comparing the combo text with these names.
constexpr Paper kPapers[] = {
    {"A4", 210079, 296863}, {"A5", 148000, 210000}, {"Letter", 215900, 279400}, {"Legal", 215900, 355600}};
// The combo item that leaves width and height editable; it is also selected when the page's paper
// is not one of the listed names.
const QString kCustom = QStringLiteral("Custom");

} // namespace

// Rounds to the nearest micrometre: a box value of 210.0794 gives 210079.4, stored as 210079. A
// value shown with three decimals therefore converts back to the micrometres it came from.
int MillimetresToUm(double mm) {
    return int(std::lround(mm * 1000));
}

// Three decimals show every micrometre, since the box displays um / 1000. The range is 0 to 2000
// mm, so QDoubleSpinBox clamps larger stored sizes into it.
QDoubleSpinBox* ReportPageSetupDialog::millimetres(const QString& name, int um) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(3);
    box->setRange(0, 2000);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(um / 1000.0);
    return box;
}

ReportPageSetupDialog::ReportPageSetupDialog(const ReportPage& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportPageSetupDialog"));
    setWindowTitle(QStringLiteral("Page Setup"));
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("PaperCombo"));
    for (const auto& paper : kPapers)
        m_paper->addItem(QString::fromLatin1(paper.name));
    m_paper->addItem(kCustom);
    // Checks with findText first, so a paper name not in the list selects Custom instead of
    // leaving the combo on its first item.
    m_paper->setCurrentText(m_paper->findText(page.paper) >= 0 ? page.paper : kCustom);
    m_width = millimetres(QStringLiteral("PaperWidthEdit"), page.width);
    m_height = millimetres(QStringLiteral("PaperHeightEdit"), page.height);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), this);
    m_portrait->setObjectName(QStringLiteral("PortraitRadio"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), this);
    m_landscape->setObjectName(QStringLiteral("LandscapeRadio"));
    (page.orientation == PageOrientation::Portrait ? m_portrait : m_landscape)->setChecked(true);
    // Margins run left, top, right, bottom here, in names and in captions; page() reads
    // m_margins[0..3] back into the fields in the same order.
    const int margins[] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    const char* names[] = {"MarginLeftEdit", "MarginTopEdit", "MarginRightEdit", "MarginBottomEdit"};
    for (int i = 0; i < 4; ++i)
        m_margins[i] = millimetres(QString::fromLatin1(names[i]), margins[i]);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Paper"), m_paper);
    form->addRow(QStringLiteral("Width"), m_width);
    form->addRow(QStringLiteral("Height"), m_height);
    form->addRow(QStringLiteral("Orientation"), orientation);
    const char* captions[] = {"Left margin", "Top margin", "Right margin", "Bottom margin"};
    for (int i = 0; i < 4; ++i)
        form->addRow(QString::fromLatin1(captions[i]), m_margins[i]);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the initial selection, so that setCurrentText does not reach paperChanged;
    // the explicit call below applies the starting paper instead.
    connect(m_paper, &QComboBox::currentTextChanged, this, [this] { paperChanged(); });
    paperChanged();
}

// For a listed paper, disables both size boxes and overwrites them with the table's size, even
// when the page came with other values. For Custom it only enables them, so switching to Custom
// keeps the last paper's size as a starting point.
void ReportPageSetupDialog::paperChanged() {
    const bool custom = m_paper->currentText() == kCustom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    for (const auto& paper : kPapers)
        if (m_paper->currentText() == QLatin1String(paper.name)) {
            m_width->setValue(paper.width / 1000.0);
            m_height->setValue(paper.height / 1000.0);
        }
}

// The combo text becomes the paper name, so a custom size is stored under "Custom". Only the
// landscape radio is read; every other state gives Portrait.
ReportPage ReportPageSetupDialog::page() const {
    ReportPage page;
    page.paper = m_paper->currentText();
    page.width = MillimetresToUm(m_width->value());
    page.height = MillimetresToUm(m_height->value());
    page.orientation = m_landscape->isChecked() ? PageOrientation::Landscape : PageOrientation::Portrait;
    page.marginLeft = MillimetresToUm(m_margins[0]->value());
    page.marginTop = MillimetresToUm(m_margins[1]->value());
    page.marginRight = MillimetresToUm(m_margins[2]->value());
    page.marginBottom = MillimetresToUm(m_margins[3]->value());
    return page;
}
