#pragma once
// The patient resync: the names of the archive's patients (zev_patient) refreshed from the hospital
// system's patient table over a range of hospital numbers.
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Tresync_patient_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tresync_patient_f(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    QLineEdit* hn_start = nullptr;
    QLabel* cxLabel1 = nullptr;
    QLineEdit* hn_end = nullptr;
    QPushButton* cxButton2 = nullptr; // the search
    DataGrid* cxGrid1 = nullptr;
    QGroupBox* cxGroupBox2 = nullptr;
    DataGrid* cxGrid2 = nullptr;
    QPushButton* cxButton1 = nullptr; // the resync
    QPushButton* Button4 = nullptr;   // closes the screen
    ClientDataSet patient_cds{nullptr, QStringLiteral("patient_cds")};
    ClientDataSet zev_patient_cds{nullptr, QStringLiteral("zev_patient_cds")};

public slots:
    void cxButton2Click();
    void cxButton1Click();
    void Button4Click();

private:
    void setupUi();
    DataGrid* newPatientGrid(const char* name, ClientDataSet& rows, QWidget* parent);
    void search();
    struct ResyncOutcome {
        int refused = 0;
        QStringList errors;
        QStringList notUpdated; // one line per number the archive holds more than once
    };
    // Sets the archive row's names to the hospital's; a number with several archive rows is left.
    void resyncOne(const QString& hn, ResyncOutcome& outcome);
};
