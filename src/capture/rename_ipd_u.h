#pragma once
// Gives a waiting inpatient page file a new name.
#include "core/modal_form.h"

#include <QLineEdit>
#include <QPushButton>

class Trename_ipd_f : public TModalForm {
    Q_OBJECT
public:
    explicit Trename_ipd_f(QWidget* parent = nullptr);

    QLineEdit* file_old = nullptr;
    QLineEdit* file_new = nullptr;
    QPushButton* cxButton1 = nullptr; // renames
    QPushButton* cxButton2 = nullptr; // closes

    // The entry to rename: a file name without ".tif" in the inpatient work folder.
    QString ffile_old;

public slots:
    void FormShow();
    // Closes with OK once the rename was tried, so that the opener reads its file list anew.
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
};
