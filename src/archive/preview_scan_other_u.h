#pragma once
// The general document viewer: documents of zev_other by date, title or number, their stored pages
// shown as a PDF, exported, printed and saved, and their delete.
#include "core/latest_input_search.h"
#include "core/modal_form.h"
#include "core/stored_document_view.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

#include <optional>

class DataGrid;
class MultiPageView;
class PdfView;

inline constexpr char kOtherViewerPagesFile[] = "zev_tmp_other_show.tif";
inline constexpr char kOtherViewerPdfFile[] = "zev_tmp_other_show.pdf";
inline constexpr char kOtherViewerExportPdfFile[] = "zev_other_tmp.pdf";
inline constexpr char kOtherViewerTiffFile[] = "zev_other_tmp.tif";

class Tpreview_scan_other_f : public TModalForm, public StoredDocumentComponents {
    Q_OBJECT
public:
    explicit Tpreview_scan_other_f(QWidget* parent = nullptr);

    QDateEdit* vstdate = nullptr;
    QLineEdit* document_title_search = nullptr;
    QLineEdit* document_id_search = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    ClientDataSet zev_other_cds{nullptr, QStringLiteral("zev_other_cds")};
    ClientDataSet zev_other_type_cds{nullptr, QStringLiteral("zev_other_type_cds")};
    Query MyQuery_zev;
    Query MyQuery_zev_other;
    Query MyQuery_zev_other_delete;

    static QString WorkFile(const char* name) { return StoredDocumentView::WorkFile(name); }
    bool pdfViewerShown() const { return m_document->pdfViewerShown(); }

public slots:
    void FormShow();
    void FormClose();
    void vstdatePropertiesChange();
    void document_title_searchPropertiesChange();
    void document_id_searchPropertiesChange();
    void cxGrid1DBTableView1CellDblClick();
    void cxGrid1DBTableView1CellClick();
    void N1Click();
    void cxButton2Click();
    void cxButton3Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* setupSearchPanel();
    QWidget* setupPagePanel();
    QWidget* setupButtons();
    void setupGrid();
    void connectHandlers();

    // The documents of the filters or of the date; runs through m_find.
    void findDocuments();
    QString documentText(const QString& field);
    // The values of the selected document that a view uses, read once: the list may be found anew
    // while the view lets pending messages run.
    struct DocumentRow {
        QString otherId;
        QString otherType;
        QString year;
        QString month;
        QString hn;
        QString title;
    };
    DocumentRow selectedDocument();
    void viewDocument();
    // The checked monthly table of the document; nothing after the refusal's message.
    std::optional<QString> documentTable(const DocumentRow& document);

    StoredDocumentView* m_document = nullptr;
    // The title of the document whose PDF is shown, the name it is saved under.
    QString m_shownTitle;
    LatestInputSearch m_find{[this] { findDocuments(); }};
};
