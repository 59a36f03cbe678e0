/*
 * A small dialog asks how an import should treat pages that are already stored. The overwrite,
 * merge and cancel buttons each close it with their modal result. The view button reads a stored
 * lottery document's PDF from its monthly table into the temp folder and starts the viewer. The
 * caller fills the name fields before showing the dialog, and FormShow joins them into the label.
 */
#include "capture/check_db_overwrite_u.h"

#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/shell_open.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString ShowPdf = QStringLiteral("zev_tmp_show.pdf");
const QString ShowHnPdf = QStringLiteral("zev_tmp_hn_show.pdf");

// "zev_" + year + "_" + month of a lottery document table, checked before it goes into a statement.
QString lotteryTable(const QString& year, const QString& month) {
    // A table name cannot be bound as a parameter, so it must match four year digits and two month
    // digits; a month of "3" is rejected.
    static const QRegularExpression pattern(QStringLiteral("^zev_[0-9]{4}_[0-9]{2}$"));
    const QString name = QStringLiteral("zev_") + year + '_' + month;
    if (!pattern.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid table name %1").arg(name));
    return name;
}

} // namespace

Tcheck_db_overwrite_f::Tcheck_db_overwrite_f(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      MyQuery_zev(zev_dsdm ? &zev_dsdm->zev_MyConnection : nullptr, QStringLiteral("MyQuery_zev")) {
    setupUi();
}

void Tcheck_db_overwrite_f::setupUi() {
    setObjectName(QStringLiteral("check_db_overwrite_f"));
    setWindowTitle(QStringLiteral("ยืนยันการนำเข้า กรณีมีข้อมูลเดิมอยู่ !"));
    ptname = new QLabel(QStringLiteral("--"), this);
    ptname->setObjectName(QStringLiteral("ptname"));
    const auto button = [this](const char* name, const QString& caption,
                               void (Tcheck_db_overwrite_f::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cxButton1 =
        button("cxButton1", QStringLiteral("ยืนยัน  ทับภาพเดิม !"), &Tcheck_db_overwrite_f::cxButton1Click);
    cxButton2 = button("cxButton2", QStringLiteral("ยืนยัน แทรกหน้าเพิ่มจากภาพเดิม"),
                       &Tcheck_db_overwrite_f::cxButton2Click);
    cxButton2->setEnabled(false);
    cxButton4 = button("cxButton4", QStringLiteral("ยกเลิก"), &Tcheck_db_overwrite_f::cxButton4Click);
    QFont bold = cxButton4->font();
    bold.setBold(true);
    cxButton4->setFont(bold);
    cxButton4->setStyleSheet(QStringLiteral("color: red;"));
    cxButton3 = button("cxButton3", QStringLiteral("เปิดดูภาพเดิม"), &Tcheck_db_overwrite_f::cxButton3Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ptname);
    for (QPushButton* b : {cxButton1, cxButton2, cxButton4, cxButton3})
        layout->addWidget(b);
    // The fixed-size layout matches the fixed-size window hint, so the dialog takes the size of
    // its buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tcheck_db_overwrite_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    GuardHandler([this] { FormShow(); });
}

void Tcheck_db_overwrite_f::FormShow() { ptname->setText(fpname + ' ' + ffname + ' ' + flname); }

void Tcheck_db_overwrite_f::cxButton1Click() { CloseWith(ModalResult(OverwriteResult)); }

void Tcheck_db_overwrite_f::cxButton2Click() { CloseWith(ModalResult(MergeResult)); }

void Tcheck_db_overwrite_f::cxButton4Click() { CloseWith(ModalResult(CancelResult)); }

void Tcheck_db_overwrite_f::cxButton3Click() {
    // Without a lottery number there is no document to look up, so the button does nothing.
    if (fx_loterry_number.isEmpty())
        return;
    try {
        showStoredDocument();
    } catch (const std::exception& e) {
        // Database and file errors are shown as a message instead of leaving the slot.
        ShowMessage(QStringLiteral("Error : \r") + QString::fromUtf8(e.what()));
    }
}

void Tcheck_db_overwrite_f::showStoredDocument() {
    const QString pdfFile = GetTempFolder() + ShowPdf;
    // Both earlier temp PDFs are removed first, so the exists check below cannot find a stale file
    // from an earlier view when no row comes back.
    QFile::remove(pdfFile);
    QFile::remove(GetTempFolder() + ShowHnPdf);
    if (fx_set_no.isEmpty()) {
        ShowMessage(QStringLiteral("invalid x_set_no !"));
        return;
    }
    const QString table = lotteryTable(fvn_year, fvn_month);
    if (!MyQuery_zev.GetConnection())
        throw DbError(QStringLiteral("The archive connection does not exist"));
    // The query is closed before its SQL is replaced; the table name goes through the connection's
    // identifier quoting, and the values are bound.
    MyQuery_zev.Close();
    MyQuery_zev.SetSql(
        "select pdf from " + QString::fromLatin1(MyQuery_zev.GetConnection()->QuoteIdentifier(table)) +
        " where loterry_number = :loterry_number and installment = :installment and set_no = :set_no");
    MyQuery_zev.SetParam(QStringLiteral("loterry_number"), fx_loterry_number);
    MyQuery_zev.SetParam(QStringLiteral("installment"), fx_installment);
    MyQuery_zev.SetParam(QStringLiteral("set_no"), fx_set_no);
    MyQuery_zev.Open();
    // When no row is found the method returns silently, with the temp files already gone.
    if (MyQuery_zev.Eof())
        return;
    // The PDF is written through a temporary file and a replace, so a complete file appears under
    // the name.
    WriteFileAtomically(pdfFile, MyQuery_zev.FieldByName(QStringLiteral("pdf")).toBytes());
    QCoreApplication::processEvents();
    if (QFile::exists(pdfFile))
        ShellOpenFile(AppFolder + QStringLiteral("ZEVViewOnly.exe"));
}
