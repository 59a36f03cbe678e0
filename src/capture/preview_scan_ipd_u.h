#pragma once
// The inpatient document viewer: admissions of the hospital database by discharge date, HN or AN,
// their scan marks, and the stored documents of the monthly tables shown, exported and printed.
#include "capture/ipd_viewer_data.h"
#include "core/latest_input_search.h"
#include "core/modal_form.h"
#include "core/stored_document_view.h"
#include "core/zev_dsdmu.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QToolBar>

#include <optional>

class DataGrid;
class MultiPageView;
class PdfView;

// The screen's work files in the temporary folder. The stored pages have a name of their own, so the
// export screens opened from here never overwrite the file this screen shows.
inline constexpr char kIpdViewerPagesFile[] = "zev_tmp_ipd_preview.tif";
inline constexpr char kIpdViewerPdfFile[] = "zev_ipd_tmp.pdf";
inline constexpr char kIpdViewerTiffFile[] = "zev_ipd_tmp.tif";

class Tpreview_scan_ipd_f : public TModalForm, public StoredDocumentComponents {
    Q_OBJECT
public:
    explicit Tpreview_scan_ipd_f(QWidget* parent = nullptr);

    QDateEdit* vstdate = nullptr;
    QLineEdit* hn_search = nullptr;
    QLineEdit* an_search = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Visit1 = nullptr;
    QAction* resettemp1 = nullptr;
    QAction* ForAdmin1 = nullptr;
    DataGrid* cxGrid2 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton5 = nullptr;
    ClientDataSet visit_cds;
    ClientDataSet zev_ipd_category_cds;
    Query MyQuery_visit;
    Query MyQuery_zev;
    Query MyQuery_zev_delete;

    // The work file's full path.
    static QString WorkFile(const char* name);
    // Whether the PDF viewer is the one in front.
    bool pdfViewerShown() const;

public slots:
    void FormShow();
    void FormClose();
    void vstdatePropertiesChange();
    void hn_searchKeyPress();
    void an_searchKeyPress();
    // Row colours by the scan mark.
    void cxGrid1DBTableView1CustomDrawCell(QStyleOptionViewItem& cell, int row);
    void cxGrid1DBTableView1CellDblClick();
    void cxGrid2DBTableView1CellDblClick();
    void resettemp1Click();
    void Visit1Click();
    void ForAdmin1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton5Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    QWidget* setupSearchPanel();
    QWidget* setupPagePanel();
    QWidget* setupButtons();
    void setupGrids();
    void connectHandlers();

    // The admissions of the date or of the HN or AN typed; runs through m_find.
    void findAdmissions();
    QString admissionText(const QString& field);
    // The document the view variant asks for, or nothing after the refusal's message.
    std::optional<IpdDocumentKey> selectedDocument(IpdViewVariant variant);
    // The selected category of the admission whose categories are listed, by the category_id of its
    // zev_visit_ipd row (there also when the category's master row is missing).
    std::optional<IpdDocumentKey> selectedCategoryDocument();
    std::optional<QString> selectedMonthlyTable();
    void viewDocument(IpdViewVariant variant);
    void emptyViewer();
    QList<QWidget*> busyWidgets() const;

    StoredDocumentView* m_document = nullptr;
    // The admission viewed last, whose categories zev_ipd_category_cds lists.
    std::optional<IpdDocumentKey> m_categoriesOf;
    LatestInputSearch m_find{[this] { findAdmissions(); }};
};
