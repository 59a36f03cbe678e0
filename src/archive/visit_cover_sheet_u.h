#pragma once
// Sets or clears the confidential mark of one visit or admission, showing what the archive knows of it.
#include "core/modal_form.h"
#include "platform/db/query.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

class Tvisit_cover_sheet_f : public TModalForm {
    Q_OBJECT
    Q_PROPERTY(bool mode_an MEMBER mode_an)
    Q_PROPERTY(QString fvn MEMBER fvn)
    Q_PROPERTY(QString fhn MEMBER fhn)
    Q_PROPERTY(QString fspclty MEMBER fspclty)
    Q_PROPERTY(QDate fvstdate MEMBER fvstdate)
public:
    explicit Tvisit_cover_sheet_f(QWidget* parent = nullptr);

    // Set by the opener before the dialog shows: an admission (fvn the AN) or a visit (fvn the VN).
    bool mode_an = false;
    QString fvn;
    QString fhn;
    QString fspclty;
    QDate fvstdate; // the visit date, or the discharge date of an admission; none shows an empty date

    QLabel* hn_show = nullptr;
    QLabel* vn_an_show = nullptr;
    QLabel* ptname_show = nullptr;
    QLabel* vstdate_show = nullptr;
    QLabel* spclty_show = nullptr;
    QPushButton* cxButton1 = nullptr; // clears the mark
    QPushButton* cxButton2 = nullptr; // sets the mark

    Query MyQuery_zev;
    Query MyQuery_zev_cover_sheet;

public slots:
    void FormShow();
    void cxButton2Click();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    // Changes the mark; false when the lock was not obtained (the dialog stays open).
    bool changeMark(bool set);
};

// "dd mmmm " of the regional settings followed by the Buddhist-era year.
QString CoverSheetDateText(const QDate& date);
