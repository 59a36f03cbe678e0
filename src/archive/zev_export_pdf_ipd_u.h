#pragma once
// The PDF export of stored inpatient documents: the documents of one HN or AN, marked for export, an
// export list of AN-category lines, and the export into a remembered folder.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/ini_file.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

class DataGrid;
class FormStorage;
class MultiPageView;
struct IpdExportOutcome;

class Tzev_export_pdf_ipd_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tzev_export_pdf_ipd_f(QWidget* parent = nullptr);
    ~Tzev_export_pdf_ipd_f() override;

    QGroupBox* search_select = nullptr;
    QRadioButton* search_select_hn = nullptr; // value "1"
    QRadioButton* search_select_an = nullptr; // value "2"
    QLineEdit* hn_search = nullptr;
    QPushButton* cxButton2 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* PDF1 = nullptr;
    QAction* visit1 = nullptr;
    QAction* visit2 = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    QPlainTextEdit* cxMemo1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N1 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QLineEdit* patch_export = nullptr;
    QPushButton* cxButton3 = nullptr;
    MultiPageView* ImageEnMView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton5 = nullptr;
    QPushButton* cxButton7 = nullptr;
    FormStorage* FormStorage1 = nullptr;

    ClientDataSet zev_visit_ipd_cds{nullptr, QStringLiteral("zev_visit_ipd_cds")};

    // "1" (HN) or "2" (AN).
    QString searchValue() const;
    // The export list's lines.
    QStringList exportLines() const;

public slots:
    void FormShow();
    void cxButton2Click();
    void visit1Click();
    void visit2Click();
    void N1Click();
    void cxButton1Click();
    void PDF1Click();
    void cxButton4Click();
    void cxButton6Click();
    void cxButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* setupSearchPanel();
    QWidget* setupListPanel();
    QWidget* setupButtons();
    void setupGrid();
    void connectHandlers();
    void fillExportList(bool markedOnly);
    // Runs an export with the screen held, reports it, opens the folder and focuses hn_search.
    void runExport(const std::function<IpdExportOutcome()>& exporting);

    std::unique_ptr<IniFile> m_ini;
};
