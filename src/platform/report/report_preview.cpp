/*
 * Shows a generated document page by page in a dialog: a bar of print, zoom and navigation
 * controls above a thumbnail list and a scrolling page view. Every page change goes through
 * showPage, which clamps the number, updates the spin box and list with their signals blocked, and
 * renders only when needed. zoomChanged turns the combo's choice into a percentage and re-renders.
 * The current page renders at screen resolution times zoom, while thumbnails render once at
 * construction.
 */
#include "platform/report/report_preview.h"

#include "platform/report/report_devices.h"
#include "platform/report/report_paint.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

namespace {

// Thumbnail resolution: a page 210000 µm wide becomes about 116 pixels, within the 120 by 160 icon
// size.
constexpr double kThumbnailDpi = 14;
// The first two items are computed from the viewport in zoomChanged. The rest are percentages read
// after removing the % sign.
const char* const kZoomItems[] = {"Whole Page", "Page Width", "25%", "50%", "75%", "100%", "150%", "200%"};

// autoDefault is off so that Enter, for example in the page number box, does not press one of
// these buttons.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

} // namespace

// setupUi must create every widget before fillThumbnails and showPage use them. showPage(1)
// renders the first page because the view has no pixmap yet.
ReportPreviewDialog::ReportPreviewDialog(ReportDocument document, bool allowPrintToFile, QWidget* parent,
                                         ReportPrintChoice choice)
    : QDialog(parent), m_document(std::move(document)), m_allowPrintToFile(allowPrintToFile),
      m_choice(std::move(choice)) {
    setupUi();
    fillThumbnails();
    showPage(1);
}

void ReportPreviewDialog::setupUi() {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(900, 700);
    auto* bar = new QHBoxLayout;
    auto* print = button(this, QStringLiteral("PrintButton"), QStringLiteral("Print"));
    m_first = button(this, QStringLiteral("FirstPageButton"), QStringLiteral("|<"));
    m_prior = button(this, QStringLiteral("PriorPageButton"), QStringLiteral("<"));
    m_pageEdit = new QSpinBox(this);
    m_pageEdit->setObjectName(QStringLiteral("PageNumberEdit"));
    // The range keeps a maximum of at least 1, so an empty document still has a valid spin box,
    // while the label reads "of 0".
    m_pageEdit->setRange(1, std::max(1, pageCount()));
    m_pageCountLabel = new QLabel(QStringLiteral("of %1").arg(pageCount()), this);
    m_pageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    m_next = button(this, QStringLiteral("NextPageButton"), QStringLiteral(">"));
    m_last = button(this, QStringLiteral("LastPageButton"), QStringLiteral(">|"));
    m_zoomCombo = new QComboBox(this);
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    for (const char* item : kZoomItems)
        m_zoomCombo->addItem(QString::fromLatin1(item));
    // Set before the currentTextChanged connection, so the initial item and 100% trigger no
    // render; 100 matches m_zoom's starting value.
    m_zoomCombo->setCurrentText(QStringLiteral("100%"));
    auto* close = button(this, QStringLiteral("CloseButton"), QStringLiteral("Close"));
    for (QWidget* w : std::initializer_list<QWidget*>{print, m_zoomCombo, m_first, m_prior, m_pageEdit,
                                                      m_pageCountLabel, m_next, m_last})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);

    m_thumbnails = new QListWidget(this);
    m_thumbnails->setObjectName(QStringLiteral("ThumbnailList"));
    m_thumbnails->setViewMode(QListView::ListMode);
    m_thumbnails->setIconSize(QSize(120, 160));
    m_thumbnails->setFixedWidth(170);
    // Spacing of 5 pixels between thumbnails.
    m_thumbnails->setSpacing(30 / 6);
    // Created without a parent; setWidget below makes the scroll area own it.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    auto* body = new QHBoxLayout;
    body->addWidget(m_thumbnails);
    body->addWidget(m_scroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    connect(print, &QPushButton::clicked, this, [this] { GuardHandler([this] { PrintButtonClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(pageCount()); });
    // The spin box and the list feed showPage, which blocks their signals while it sets them, so
    // its updates do not call showPage again.
    connect(m_pageEdit, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(m_zoomCombo, &QComboBox::currentTextChanged, this, [this] { zoomChanged(); });
    // Row -1, meaning no current item, is ignored.
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(row + 1);
    });
}

// One icon per page, labelled with its page number counted from 1.
void ReportPreviewDialog::fillThumbnails() {
    for (int n = 0; n < pageCount(); ++n) {
        const QImage image = RenderReportPage(m_document.pages[n], kThumbnailDpi);
        m_thumbnails->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(n + 1)));
    }
}

// Out-of-range numbers clamp, so showPage(0) shows page 1. Rendering happens only when the page
// changes or nothing is shown yet; otherwise only the controls are synced. With no pages it does
// nothing.
void ReportPreviewDialog::showPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    const bool changed = page != m_page || m_view->pixmap().isNull();
    m_page = page;
    const QSignalBlocker blockEdit(m_pageEdit);
    const QSignalBlocker blockList(m_thumbnails);
    m_pageEdit->setValue(page);
    m_thumbnails->setCurrentRow(page - 1);
    m_first->setEnabled(page > 1);
    m_prior->setEnabled(page > 1);
    m_next->setEnabled(page < pageCount());
    m_last->setEnabled(page < pageCount());
    if (changed)
        renderPage();
}

// Zoom is a percentage of the page's size on screen at 100%. With a viewport 820 pixels wide the
// area is 800, and a 210000 µm page at 96 ppi is about 793.7 pixels, so Page Width gives about
// 100.8. The fit uses the current page and is computed only when the choice changes, not when the
// dialog resizes.
void ReportPreviewDialog::zoomChanged() {
    const QString item = m_zoomCombo->currentText();
    if (pageCount() == 0)
        return;
    const auto& page = m_document.pages[m_page - 1];
    const QSize area = m_scroll->viewport()->size() - QSize(20, 20);
    const double screenWidth = page.width / 25400.0 * ScreenPixelsPerInch();
    const double screenHeight = page.height / 25400.0 * ScreenPixelsPerInch();
    if (item == QLatin1String("Whole Page"))
        m_zoom = 100 * std::min(area.width() / screenWidth, area.height() / screenHeight);
    else if (item == QLatin1String("Page Width"))
        m_zoom = 100 * area.width() / screenWidth;
    else
        m_zoom = QString(item).remove(u'%').toDouble();
    renderPage();
}

QSize ReportPreviewDialog::pageImageSize() const {
    return m_view->pixmap().size();
}

// Resolution is screen ppi times zoom / 100. The label is resized to the pixmap so the scroll area
// can scroll over the whole page.
void ReportPreviewDialog::renderPage() {
    if (pageCount() == 0)
        return;
    const double dpi = ScreenPixelsPerInch() * m_zoom / 100;
    m_view->setPixmap(QPixmap::fromImage(RenderReportPage(m_document.pages[m_page - 1], dpi)));
    m_view->resize(m_view->pixmap().size());
}

// Passes m_choice by address, so the print dialog starts from the last choice and can update it
// for the next print.
void ReportPreviewDialog::PrintButtonClick() {
    PrintReportWithDialog(m_document, this, m_allowPrintToFile, QStringLiteral("Report"), &m_choice);
}
