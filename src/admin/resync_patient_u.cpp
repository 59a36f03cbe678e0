/*
 * Searches a hospital-number range in both the hospital system's patient table and the archive's
 * zev_patient, each shown in its own grid, and copies the hospital's names onto the archive rows.
 * Resync walks every hospital row, reloads the archive row for that number, sets pname, fname and
 * lname, and sends only the changes through ArchiveUpdateDelta. Failures and numbers held more
 * than once are gathered into one message. The search then runs again, which also reloads the
 * archive grid that resyncOne overwrote.
 */
#include "admin/resync_patient_u.h"

#include "core/data_routines.h"
#include "core/form_parts.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Both range queries bind the same two values, start then end, and between includes both ends.
const QString kHisRange =
    QStringLiteral("select hn, pname, fname, lname from patient where hn between :hn_start and :hn_end");
const QString kArchiveRange =
    QStringLiteral("select hn, pname, fname, lname from zev_patient where hn between :hn_start and :hn_end");
const QString kArchivePatient = QStringLiteral("select * from zev_patient where hn = :hn");

} // namespace

Tresync_patient_f::Tresync_patient_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

DataGrid* Tresync_patient_f::newPatientGrid(const char* name, ClientDataSet& rows, QWidget* parent) {
    auto* grid = new DataGrid(parent, QLatin1String(name));
    QList<GridColumn> columns;
    // Each column's object name is the grid's name followed by the field, e.g. cxGrid1hn.
    for (const char* field : {"hn", "pname", "fname", "lname"})
        columns.append(MakeGridColumn(QLatin1String(name) + QLatin1String(field), QLatin1String(field),
                                      QLatin1String(field), 100));
    grid->SetColumns(columns);
    grid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->SetFooterCountColumn(0);
    grid->SetDataSet(&rows);
    return grid;
}

void Tresync_patient_f::setupUi() {
    setObjectName(QStringLiteral("resync_patient_f"));
    setWindowTitle(QStringLiteral("resync_patient_f"));
    resize(800, 500);
    Panel1 = NewLabel("Panel1", QStringLiteral("ReSync for Quoralis"), this);
    cxGroupBox1 = WithName(new QGroupBox(QStringLiteral("HIS Vizor"), this), "cxGroupBox1");
    hn_start = Named<QLineEdit>("hn_start", cxGroupBox1);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("ถึง"), cxGroupBox1);
    hn_end = Named<QLineEdit>("hn_end", cxGroupBox1);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ค้นหา"), cxGroupBox1);
    cxGrid1 = newPatientGrid("cxGrid1", patient_cds, cxGroupBox1);
    cxGroupBox2 = WithName(new QGroupBox(QStringLiteral("Quoralis"), this), "cxGroupBox2");
    cxGrid2 = newPatientGrid("cxGrid2", zev_patient_cds, cxGroupBox2);
    cxButton1 = NewButton("cxButton1", QStringLiteral("Resync Patient"), this);
    cxButton1->setEnabled(false);
    Button4 = NewButton("Button4", QStringLiteral("Close"), this);
    connect(cxButton2, &QPushButton::clicked, this, &Tresync_patient_f::cxButton2Click);
    connect(cxButton1, &QPushButton::clicked, this, &Tresync_patient_f::cxButton1Click);
    connect(Button4, &QPushButton::clicked, this, &Tresync_patient_f::Button4Click);

    auto* range = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{hn_start, cxLabel1, hn_end, cxButton2})
        range->addWidget(w);
    auto* his = new QVBoxLayout(cxGroupBox1);
    his->addLayout(range);
    his->addWidget(cxGrid1, 1);
    (new QVBoxLayout(cxGroupBox2))->addWidget(cxGrid2);
    auto* groups = new QHBoxLayout;
    groups->addWidget(cxGroupBox1, 1);
    groups->addWidget(cxGroupBox2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
}

void Tresync_patient_f::search() {
    const ParamValues range{hn_start->text(), hn_end->text()};
    patient_cds.SetData(HisGetDataSet(kHisRange, range));
    // Lets the screen repaint the hospital grid before the archive query runs.
    QCoreApplication::processEvents();
    zev_patient_cds.SetData(ArchiveGetDataSet(kArchiveRange, range));
    // The resync button turns on once the archive holds a row in the range, and a later search
    // that finds none does not turn it off.
    if (zev_patient_cds.Active() && !zev_patient_cds.IsEmpty())
        cxButton1->setEnabled(true);
}

void Tresync_patient_f::cxButton2Click() {
    GuardHandler([this] { search(); });
}

void Tresync_patient_f::resyncOne(const QString& hn, ResyncOutcome& outcome) {
    // Reuses the archive dataset for one number at a time, so cxGrid2 loses the range until search
    // runs again.
    zev_patient_cds.SetData(ArchiveGetDataSet(kArchivePatient, {hn}));
    // Two or more archive rows are noted and left alone, e.g. HN 123 with 2 rows adds one line; a
    // number with no archive row is skipped without a line.
    if (zev_patient_cds.RecordCount() > 1)
        outcome.notUpdated.append(QStringLiteral("HN %1 มีข้อมูลผู้ป่วย %2 แถวใน zev_patient จึงไม่ได้ปรับปรุง")
                                      .arg(hn)
                                      .arg(zev_patient_cds.RecordCount()));
    if (zev_patient_cds.RecordCount() != 1)
        return;
    // The names come from patient_cds's current row, which the caller's loop keeps on the same hn.
    zev_patient_cds.Edit();
    for (const char* field : {"pname", "fname", "lname"})
        zev_patient_cds.FieldByName(QLatin1String(field))
            .SetValue(patient_cds.FieldByName(QLatin1String(field)).AsString());
    zev_patient_cds.Post();
    // A zero change count, as when the names already match, sends no update.
    if (zev_patient_cds.ChangeCount() == 0)
        return;
    QStringList refusals;
    // The row is found again by the same hn query; the count of refused rows adds to refused, and
    // the archive's texts add to errors.
    outcome.refused += ArchiveUpdateDelta(zev_patient_cds.GetDelta(), kArchivePatient, {hn}, &refusals);
    outcome.errors += refusals;
}

void Tresync_patient_f::cxButton1Click() {
    GuardHandler([this] {
        // With no hospital rows there is nothing to resync, and no message is shown.
        if (!patient_cds.Active() || patient_cds.IsEmpty())
            return;
        ResyncOutcome outcome;
        for (patient_cds.First(); !patient_cds.Eof(); patient_cds.Next())
            resyncOne(patient_cds.FieldByName(QStringLiteral("hn")).AsString(), outcome);
        QStringList lines;
        if (outcome.refused > 0)
            lines << QStringLiteral("ปรับปรุงข้อมูลผู้ป่วยไม่สำเร็จ %1 รายการ").arg(outcome.refused) << outcome.errors;
        lines << outcome.notUpdated;
        ShowMessage(lines.isEmpty() ? QStringLiteral("success..") : lines.join('\r'));
        // Reloads both grids, restoring the range that resyncOne replaced in cxGrid2.
        search();
    });
}

void Tresync_patient_f::Button4Click() { close(); }
