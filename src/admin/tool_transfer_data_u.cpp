/*
 * Finds one patient's documents by HN and copies the listed rows to the replica, one row at a
 * time. Typing into search_text reaches search_textPropertiesChange, which runs SearchHnDocuments
 * once the text is long enough and fills zev_visit_opd_cds from the result. The space bar and the
 * "..." button both go to cxButton2Click, which clears the text before opening the patient search;
 * any text put into search_text later fires textChanged and so runs the same search. m_search is
 * state shared between the search and the transfer: transferRow reads its birthYear and main table
 * for rows without a VN. cxButton1Click walks the whole list and stops at the first row that
 * fails.
 */
#include "admin/tool_transfer_data_u.h"

#include "core/PatientSearchU.h"
#include "core/form_parts.h"
#include "core/replica_document_copy.h"
#include "core/zev_dsdmu.h"
#include "platform/db/db_error.h"
#include "platform/ui/dialog_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

Ttool_transfer_data_f::Ttool_transfer_data_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Ttool_transfer_data_f::setupUi() {
    setObjectName(QStringLiteral("tool_transfer_data_f"));
    setWindowTitle(QStringLiteral("Transfer Data for ZEV"));
    resize(640, 480);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("ค้นหา "), this);
    search_text = Named<QLineEdit>("search_text", this);
    search_text->installEventFilter(this);
    connect(search_text, &QLineEdit::textChanged, this, &Ttool_transfer_data_f::search_textPropertiesChange);
    cxButton2 = NewButton("cxButton2", QStringLiteral("..."), this);
    connect(cxButton2, &QPushButton::clicked, this, &Ttool_transfer_data_f::cxButton2Click);
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    const QString v = QStringLiteral("cxGrid1DBTableView1");
    cxGrid1->SetColumns(
        {MakeGridColumn(v + "hn", QStringLiteral("hn"), QStringLiteral("hn"), 100),
         MakeGridColumn(v + "vstdate", QStringLiteral("vstdate"), QStringLiteral("vstdate"), 100),
         MakeGridColumn(v + "spclty", QStringLiteral("spclty_name"), QStringLiteral("spclty"), 200),
         MakeGridColumn(v + "vn", QStringLiteral("vn"), QStringLiteral("vn"), 120)});
    cxGrid1->SetFooterCountColumn(0);
    cxGrid1->SetDataSet(&zev_visit_opd_cds);
    cxButton1 = NewButton("cxButton1", QStringLiteral("โอนข้อมูลไปฐาน slave"), this);
    Button2 = NewButton("Button2", QStringLiteral("Close"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Ttool_transfer_data_f::cxButton1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttool_transfer_data_f::Button2Click);

    auto* search = new QHBoxLayout;
    search->addWidget(cxLabel1);
    search->addWidget(search_text, 1);
    search->addWidget(cxButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
}

// Only the space key on search_text is handled here. The press is swallowed so no space reaches
// the text. The release calls search_textKeyUp, which always returns true and so is swallowed too.
// Every other key, and every other widget, goes to the base filter.
bool Ttool_transfer_data_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_text &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Space)
            return event->type() == QEvent::KeyPress || search_textKeyUp(key);
    }
    return TModalForm::eventFilter(watched, event);
}

bool Ttool_transfer_data_f::search_textKeyUp(const QKeyEvent&) {
    cxButton2Click();
    return true;
}

// Text shorter than HnLength is ignored, so the keystrokes before a full HN cost no query.
void Ttool_transfer_data_f::search_textPropertiesChange() {
    const QString hn = search_text->text();
    if (hn.isEmpty() || hn.size() < HnLength)
        return;
    GuardHandler([&] {
        // The result is kept whether or not it was found, so LastSearch and transferRow see this
        // search from here on.
        m_search = SearchHnDocuments(hn);
        if (!m_search.found) {
            ShowMessage(QStringLiteral("HN ยังไม่ได้แสกน !"));
            return;
        }
        // A non-empty refusal closes the list, so no rows stay ready for transfer, and the refusal
        // text is appended to the message.
        if (!m_search.refusal.isEmpty()) {
            zev_visit_opd_cds.Close();
            ShowMessage(QStringLiteral("วันเกิดของผู้ป่วยไม่ถูกต้อง จึงค้นหาเอกสารไม่ได้\r") + m_search.refusal);
            return;
        }
        // The cursor is moved to the first document so the grid starts on row one.
        zev_visit_opd_cds.SetData(m_search.list);
        zev_visit_opd_cds.First();
    });
}

// Clearing fires textChanged with empty text, which returns at once, so the old patient is not
// searched again.
void Ttool_transfer_data_f::cxButton2Click() {
    search_text->clear();
    FindPatientToEdit(search_text);
    if (search_text->text().size() > 1)
        QApplication::restoreOverrideCursor();
}

// A row whose VN is empty after trimming stands for the patient's HN document. Its table comes
// from HnTableOfRow, given the row's specialty name and the last search's birth year and main
// table. A row with a VN is a visit, copied from "zev_" + year + "_" + month of the row; for
// example, year "2024" and month "05" give zev_2024_05. Each success shows its own message. A
// false from either copy returns false with no message here.
bool Ttool_transfer_data_f::transferRow() {
    auto text = [&](const char* f) { return zev_visit_opd_cds.FieldByName(QLatin1String(f)).AsString(); };
    const QString hn = text("hn");
    const QString vn = text("vn").trimmed();
    if (vn.isEmpty()) {
        const QString table = HnTableOfRow(text("spclty_name"), m_search.birthYear, m_search.main.table);
        if (!CopyPatientToSlave(hn, table))
            return false;
        ShowMessage(QStringLiteral("นำเข้าเสร็จสิ้น ") + hn + QStringLiteral(" ตาราง ") + table);
        return true;
    }
    const QString table = "zev_" + text("year") + "_" + text("month");
    if (!CopyVisitToSlave(hn, vn, table))
        return false;
    ShowMessage(QStringLiteral("นำเข้าเสร็จสิ้น ") + hn + QStringLiteral(" + ") + vn + QStringLiteral(" ตาราง ") +
                table);
    return true;
}

// A closed or empty list does nothing. Rows are copied in list order from the first. The first row
// that returns false ends the loop, so the earlier rows stay copied and the later ones are not
// tried. Three rows copied give three messages.
void Ttool_transfer_data_f::cxButton1Click() {
    GuardHandler([this] {
        if (!zev_visit_opd_cds.Active() || zev_visit_opd_cds.IsEmpty())
            return;
        for (zev_visit_opd_cds.First(); !zev_visit_opd_cds.Eof(); zev_visit_opd_cds.Next())
            if (!transferRow())
                return;
    });
}

void Ttool_transfer_data_f::Button2Click() { close(); }
