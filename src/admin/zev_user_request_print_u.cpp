/*
 * One print request is edited here: a header row in zev_user_request_print and detail rows in
 * zev_user_request_print_detail, each detail row naming a patient by hospital number. FormShow
 * loads both by fuser_request_print_id and starts a new header with a fresh serial when none is
 * found. m_requestEdits ties the date and reason editors to the header. Patients are added by
 * typing a hospital number, or by pressing Space to open the patient search; each match appends a
 * detail row. Save and delete post pending edits, then send both change logs in one transaction
 * through applyChanges, which merges the logs only when both updates succeed.
 */
#include "admin/zev_user_request_print_u.h"

#include "admin/admin_form_parts.h"
#include "admin/print_request_form.h"
#include "core/PatientSearchU.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "core/zev_dsdmu.h"
#include "platform/db/transaction.h"
#include "platform/os/clock.h"
#include "platform/ui/dialog_service.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The same statement loads the rows and is passed to ArchiveUpdateDelta when saving. Both uses
// take requestKey as :id.
const QString kRequestSql =
    QStringLiteral("select * from zev_user_request_print where user_request_print_id = :id");
const QString kDocumentsSql =
    QStringLiteral("select * from zev_user_request_print_detail where user_request_print_id = :id");

// FieldByName takes a QString, so the C string field name is wrapped as Latin-1.
void setField(ClientDataSet& rows, const char* field, const DbValue& value) {
    rows.FieldByName(QLatin1String(field)).SetValue(value);
}

// Posts only when an edit or insert is open; in any other state the dataset is left as it is.
void postEdit(ClientDataSet& rows) {
    if (rows.State() == DataSetState::Edit || rows.State() == DataSetState::Insert)
        rows.Post();
}

// A dataset's records with their change states, to put back.
struct RowsBefore {
    FieldDefs fields;
    std::vector<DataSetRecord> records;
    void restore(ClientDataSet& rows) const { rows.RestoreRecords(fields, records); }
};

// Deletes the first record until none remain, so no cursor position has to be trusted after each
// delete.
void deleteEvery(ClientDataSet& rows) {
    while (!rows.IsEmpty()) {
        rows.First();
        rows.Delete();
    }
}

} // namespace

Tzev_user_request_print_f::Tzev_user_request_print_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Tzev_user_request_print_f::setupUi() {
    setObjectName(QStringLiteral("zev_user_request_print_f"));
    setWindowTitle(QStringLiteral("zev_user_request_print_f"));
    resize(720, 560);
    auto* header = NewLabel("cxLabel1", QStringLiteral("แจ้งความต้องการ ขอปริ้นเอกสาร"), this);
    QFont big = header->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    header->setFont(big);
    request_date = Named<RegionalDateEdit>("request_date", this);
    print_detail = Named<QPlainTextEdit>("print_detail", this);
    print_detail->setFixedHeight(70);
    // Ties these two editors to the request fields of the same names. FormShow and the delete path
    // call showRecord after the record changes.
    m_requestEdits.bind(request_date, QStringLiteral("request_date"));
    m_requestEdits.bind(print_detail, QStringLiteral("print_detail"));
    auto* fields = new QFormLayout;
    fields->addRow(NewLabel("cxLabel2", QStringLiteral("วันที่ขอ"), this), request_date);
    fields->addRow(NewLabel("cxLabel3", QStringLiteral("เหตุผล"), this), print_detail);
    cxPageControl1 = Named<QTabWidget>("cxPageControl1", this);
    cxPageControl1->setTabPosition(QTabWidget::West);
    cxPageControl1->addTab(newDocumentsTab(), QStringLiteral("รายละเอียด"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(fields);
    layout->addWidget(cxPageControl1, 1);
    layout->addLayout(newButtons());
}

QWidget* Tzev_user_request_print_f::newDocumentsTab() {
    auto* page = Named<QWidget>("cxTabSheet1", this);
    hn_select = Named<QLineEdit>("hn_select", page);
    // The form filters this box's key presses to catch Space; see eventFilter.
    hn_select->installEventFilter(this);
    connect(hn_select, &QLineEdit::textChanged, this, &Tzev_user_request_print_f::hn_selectPropertiesChange);
    cxGrid1 = new DataGrid(page, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // Rows are added only through the hospital number box, so the grid is read-only.
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->SetColumns({ViewColumn("user_request_print_detail_id", QStringLiteral("id"), 60),
                         ViewColumn("hn", "hn", 90), ViewColumn("vn", "vn", 110),
                         ViewColumn("spclty", "spclty", 70), ViewColumn("an", "an", 90)});
    cxGrid1->SetDataSet(&zev_user_request_print_detail_cds);
    auto* search = new QHBoxLayout;
    search->addWidget(NewLabel("cxLabel4", QStringLiteral("ค้นหา HN"), page));
    search->addWidget(hn_select);
    search->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(search);
    layout->addWidget(cxGrid1, 1);
    return page;
}

QHBoxLayout* Tzev_user_request_print_f::newButtons() {
    cxButton1 = NewButton("cxButton1", QStringLiteral("ปิดหน้าจอ"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("บันทึก"), this);
    cxButton3 = NewButton("cxButton3", QStringLiteral("ยกเลิกใบขอปริ้น"), this);
    cxCheckBox1 = WithName(new QCheckBox(QStringLiteral("พิมพ์ใบขอปริ้นเอกสาร"), this), "cxCheckBox1");
    connect(cxButton1, &QPushButton::clicked, this, &Tzev_user_request_print_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tzev_user_request_print_f::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &Tzev_user_request_print_f::cxButton3Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton3);
    buttons->addStretch();
    buttons->addWidget(cxCheckBox1);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton1);
    return buttons;
}

// Starts a new header. The serial number becomes fuser_request_print_id, so requestKey and every
// detail row added later use it. The row starts with status N, the requesting user flgn, the
// current time and this computer's host name, and stays in insert state until it is posted.
void Tzev_user_request_print_f::beginRequest() {
    ClientDataSet& request = zev_user_request_print_cds;
    const qint64 id = ArchiveGetSerialNumber(QStringLiteral("user_request_print_id"));
    fuser_request_print_id = QString::number(id);
    request.Insert();
    setField(request, "user_request_print_id", id);
    setField(request, "user_id", flgn);
    setField(request, "request_date", ClockNow());
    setField(request, "request_status", QStringLiteral("N"));
    setField(request, "computer", ComputerHostName);
    setField(request, "comment", QString());
}

void Tzev_user_request_print_f::FormShow() {
    ClientDataSet& request = zev_user_request_print_cds;
    // An empty result starts a new request. A found request is put into edit at once, so the bound
    // editors write into it.
    request.SetData(ArchiveGetDataSet(kRequestSql, requestKey()));
    if (request.IsEmpty())
        beginRequest();
    else
        request.Edit();
    m_requestEdits.showRecord();
    ClientDataSet& documents = zev_user_request_print_detail_cds;
    documents.SetData(ArchiveGetDataSet(kDocumentsSql, requestKey()));
    // Edit needs a current record, so an empty detail list is left in browse state.
    if (!documents.IsEmpty())
        documents.Edit();
}

void Tzev_user_request_print_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

bool Tzev_user_request_print_f::eventFilter(QObject* watched, QEvent* event) {
    // A Space key press in the box is consumed by returning true, so no space is typed and the
    // patient search runs instead. Every other event goes to the base class.
    if (watched == hn_select && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        GuardHandler([this] { hn_selectKeySpace(); });
        return true;
    }
    return TModalForm::eventFilter(watched, event);
}

// Appends and posts one detail row at once, with its own serial id and the current request id,
// user and time. The posted row waits in the change log until applyChanges.
void Tzev_user_request_print_f::addDocument(const QString& hn) {
    ClientDataSet& documents = zev_user_request_print_detail_cds;
    documents.Append();
    setField(documents, "user_request_print_detail_id",
             ArchiveGetSerialNumber(QStringLiteral("user_request_print_detail_id")));
    setField(documents, "user_request_print_id", fuser_request_print_id);
    setField(documents, "user_id", flgn);
    setField(documents, "hn", hn);
    setField(documents, "request_date", ClockNow());
    documents.Post();
}

// Runs on every text change, including changes made by code. Clearing the box arrives here with
// empty text and does nothing.
void Tzev_user_request_print_f::hn_selectPropertiesChange() {
    const QString text = hn_select->text();
    if (text.isEmpty())
        return;
    GuardHandler([&] {
        // Looks the text up as an exact hospital number. An unassigned result means no patient has
        // that number, and no row is added.
        const DbValue hn =
            ArchiveGetSqlValue(QStringLiteral("select hn from zev_patient where hn = :hn"), {text});
        if (!hn.isUnassigned())
            addDocument(hn.toString());
    });
}

void Tzev_user_request_print_f::hn_selectKeySpace() {
    // Clearing first makes the search's result a fresh text change, which
    // hn_selectPropertiesChange turns into a document row.
    hn_select->clear();
    FindPatientToEdit(hn_select);
    if (hn_select->text().size() > 1)
        QApplication::restoreOverrideCursor();
}

bool Tzev_user_request_print_f::applyChanges() {
    ClientDataSet& request = zev_user_request_print_cds;
    ClientDataSet& documents = zev_user_request_print_detail_cds;
    QStringList errors;
    // The lambda's result decides whether the transaction is kept. With &&, the detail update is
    // skipped once the header update reports errors. Each call adds its messages to errors.
    const bool saved = InTransaction(ArchiveConnection(), [&] {
        return ArchiveUpdateDelta(request.GetDelta(), kRequestSql, requestKey(), &errors) == 0 &&
               ArchiveUpdateDelta(documents.GetDelta(), kDocumentsSql, requestKey(), &errors) == 0;
    });
    if (!saved) {
        ShowErrorBox(errors.join(QLatin1Char('\n')));
        return false;
    }
    // The logs are merged only after success, so on failure the changes stay in the logs and a
    // later save sends them again.
    request.MergeChangeLog();
    documents.MergeChangeLog();
    return true;
}

void Tzev_user_request_print_f::cxButton1Click() { close(); }

void Tzev_user_request_print_f::cxButton2Click() {
    GuardHandler([this] {
        // Open edits are posted first so they are included in the deltas. The request is printed
        // only after a successful save, using the saved id.
        postEdit(zev_user_request_print_cds);
        postEdit(zev_user_request_print_detail_cds);
        if (!applyChanges())
            return;
        if (cxCheckBox1->isChecked())
            ShowPrintRequestForm(fuser_request_print_id, this);
        close();
    });
}

void Tzev_user_request_print_f::cxButton3Click() {
    GuardHandler([this] {
        // Cancel leaves the request and its rows unchanged.
        if (MessageDlg(QStringLiteral("ยืนยันการลบ !"), MsgDlgType::Error, mbOK | mbCancel) != mrOk)
            return;
        ClientDataSet& request = zev_user_request_print_cds;
        ClientDataSet& documents = zev_user_request_print_detail_cds;
        postEdit(request);
        postEdit(documents);
        // The snapshots are taken after posting, so they hold the edited values and their change
        // states. The datasets return to them if the delete cannot be saved.
        const RowsBefore requestBefore{request.FieldDefinitions(), request.Records()};
        const RowsBefore documentsBefore{documents.FieldDefinitions(), documents.Records()};
        deleteEvery(request);
        deleteEvery(documents);
        // The deletes of the header and of every detail row go in one transaction; on success the
        // form closes.
        if (applyChanges()) {
            close();
            return;
        }
        // After a refused delete, both datasets get their records back, the header is reopened for
        // editing and the editors show it again, so the user can keep working on the request.
        requestBefore.restore(request);
        documentsBefore.restore(documents);
        if (!request.IsEmpty())
            request.Edit();
        m_requestEdits.showRecord();
    });
}
