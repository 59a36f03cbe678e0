#pragma once
// "Prepare to Print Report": the parameters of one template, edited in the "Value" column, and
// Print. One class over the store: TReportPrintForm on the hospital store, TReportPrintForm_other
// on the archive store (no message box per value, its own parameter object, TRBuilderDM_other).
#include "core/data_routines.h"
#include "core/modal_form.h"
#include "core/zev_dsdmu.h"
#include "platform/ui/one_column_edit_tree.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

struct ReportParameters;

class TReportPrintForm : public TModalForm {
    Q_OBJECT
public:
    explicit TReportPrintForm(DataStore store, QWidget* parent = nullptr);
    ~TReportPrintForm() override;

    QLabel* Image1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPlainTextEdit* SqlEdit = nullptr;
    QPushButton* SeSkinButton1 = nullptr; // Close
    QLabel* JvNavPanelHeader5 = nullptr;
    QLineEdit* ReportNameEdit = nullptr;
    OneColumnEditTree* cxTreeList1 = nullptr; // columns "Value" (edited) and "Description"
    QCheckBox* ExcelExportCheck = nullptr;
    QTableView* DBGrid1 = nullptr;
    DataSource DataSource1;
    QTimer* Timer1 = nullptr;

    DataStore Store() const { return m_store; }

    // Fills the form for the store's template of that name; throws "Report Not Found " + name.
    void PrepareReport(const QString& ReportName);
    void PreviewReport(const QString& ReportName);
    // The "Value" of each parameter node, in order.
    QStringList NodeValues() const;

public slots:
    void PrintBtnClick();
    void SeSkinButton1Click();
    void Timer1Timer();
    void FormShow();
    // Only the columns after the first may be selected.
    bool ParamGridSelectCell(int ACol, int ARow) const;
    // Rewrites the value part of entry ARow - 1 of ReportParamList and copies the list to ListBox1.
    void ParamGridSetEditText(int ACol, int ARow, const QString& Value);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void FormCreate();
    void FormClose();
    void print();
    void askDates();

    DataStore m_store;
    ReportParameters& m_parameters;
    bool m_datesAsked = false;
};
