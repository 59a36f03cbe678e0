#pragma once
// The program's change log, opened from the main menu.
#include "core/modal_form.h"

#include <QPushButton>
#include <QTabWidget>

class Tchange_log_f : public TModalForm {
    Q_OBJECT
public:
    explicit Tchange_log_f(QWidget* parent = nullptr);

    QPushButton* cxButton1 = nullptr; // closes the form
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;

public slots:
    void cxButton1Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newVersionGroup(int number, const QString& version, const QString& notes, bool visible);
};
