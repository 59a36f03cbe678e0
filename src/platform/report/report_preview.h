#pragma once
// The screen device: a modal preview of the generated pages with page thumbnails, zoom, page
// navigation and a Print button that opens the print dialog on the printer, page range and copies
// chosen before; each print there makes its choice the next one.
#include "platform/report/report_devices.h"
#include "platform/report/report_document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(ReportDocument document, bool allowPrintToFile, QWidget* parent = nullptr,
                        ReportPrintChoice choice = {});

    int pageCount() const { return int(m_document.pages.size()); }
    // Counted from 1.
    int currentPage() const { return m_page; }
    void showPage(int page);
    QSize pageImageSize() const;

private:
    void setupUi();
    void fillThumbnails();
    void zoomChanged();
    void renderPage();
    void PrintButtonClick();

    ReportDocument m_document;
    bool m_allowPrintToFile;
    ReportPrintChoice m_choice;
    int m_page = 1;
    double m_zoom = 100;
    QListWidget* m_thumbnails = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageEdit = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prior = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};
