#pragma once
// The rename dialog of the lottery ticket review: gives the file of one entry a new name in the
// lottery work folder.
#include "core/modal_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Trename_f : public TModalForm {
    Q_OBJECT
public:
    explicit Trename_f(QWidget* parent = nullptr);

    QLabel* cxLabel1 = nullptr;
    QLineEdit* file_old = nullptr;
    QLabel* cxLabel2 = nullptr;
    QLineEdit* file_new = nullptr;
    QPushButton* cxButton1 = nullptr; // OK
    QPushButton* cxButton2 = nullptr; // Cancel
    QLabel* Label1 = nullptr;

    QString ffile_old;      // the entry whose file gets the new name
    QString ffile_old_path; // that file

public slots:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

signals:
    // The files of the work folder may have changed: the review lists them again.
    void filesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
};
