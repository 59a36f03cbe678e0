#pragma once
// The lottery ticket review: lists the ticket files of the lottery work folder, shows the pages of the
// chosen file with the ticket fields taken from its name, and renames, deletes and merges the files.
#include "capture/ticket_review.h"
#include "core/date_edits.h"
#include "core/lookup_box.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/imaging/multi_page_view.h"
#include "platform/ui/data_grid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

class Tsummary_loterry_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tsummary_loterry_f(QWidget* parent = nullptr);

    QListWidget* FileListBox1 = nullptr; // hidden: the ".tif" file names of the work folder
    QListWidget* ListBox1 = nullptr;     // the entries; each item's Qt::UserRole holds its file
    QLabel* cxLabel2 = nullptr;
    QLabel* Lb_all_page = nullptr; // pages of all files
    QLabel* cxLabel4 = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;
    QLabel* pt = nullptr;
    QLineEdit* loterry_number = nullptr;
    QLabel* hn_label = nullptr;
    QLineEdit* installment = nullptr;
    QLabel* visit_label = nullptr;
    QLineEdit* set_no = nullptr;
    QLabel* cxLabel1 = nullptr;
    LookupBox* visit_type = nullptr; // key field "spclty", list column "name"; no list rows
    QLabel* cxLabel5 = nullptr;
    RegionalDateEdit* date_show = nullptr; // shows nothing while at its minimum date
    QLabel* cxLabel6 = nullptr;
    QSpinBox* cxSpinEdit1 = nullptr; // "Grid": thumbnail columns
    QLabel* cxLabel3 = nullptr;
    QLabel* cxLabel_page = nullptr; // pages of the shown file
    MultiPageView* ImageEnMView1 = nullptr;
    QToolButton* cxButton9 = nullptr;
    QToolButton* cxButton10 = nullptr;
    QPushButton* cxButton3 = nullptr; // the ticket list export; disabled
    DataGrid* cxGrid1 = nullptr;      // view cxGrid1DBTableView1 over lotterry_cds
    QPushButton* cxButton1 = nullptr; // hidden and disabled
    QPushButton* cxButton2 = nullptr; // close
    QTimer* Timer1 = nullptr;         // fills the list
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // rename
    QAction* N2 = nullptr; // delete
    QAction* N3 = nullptr; // merge
    QMenu* PopupMenu_edit = nullptr;

    ClientDataSet lotterry_cds{nullptr, QStringLiteral("lotterry_cds")}; // the export rows

    int fstype_page = 1; // 1: one column of large thumbnails, 2: the "Grid" columns
    int ishow_Index = 0; // the page re-selected after a double click

public slots:
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void ListBox1Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void cxButton2Click();
    void ImageEnMView1DblClick();
    void cxTabSheet2Show();
    void cxButton3Click();
    // Lists the files of the work folder again and lets Timer1 rebuild the entries.
    void RefreshFileList();
    void LayoutThumbnails();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* createListSide();
    QWidget* createDetailTab();
    QWidget* createExportTab();
    void createExportGrid();
    QWidget* createFieldRow();
    void createPopupMenus();
    void readFileList();
    void clearTicketFields();
    void showTicketFields(const QString& entry);
    void showTicketEdits(const TicketFields& fields);
    void emptyExportRows();
    void addExportRow(const TicketExportRow& row);
    QString currentEntryPath() const;
    void mergeSelected();
};
