/*
 * Shows every row of one code list table in a read-only grid and opens that table's edit screen to
 * add or change a row. The data reloads on each show the application requests and after each edit
 * screen returns, so saves and deletes made there appear in the grid. The edit screen is created
 * by its name and given the key through the same screen value field that the edit form declares.
 */
#include "admin/master_list_form.h"

#include "admin/admin_form_parts.h"
#include "admin/master_edit_form.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/ui/modal_screens.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

MasterListForm::MasterListForm(const MasterTable& table, QWidget* parent)
    : TModalForm(parent), m_table(table) {
    setupUi();
}

void MasterListForm::setupUi() {
    setObjectName(m_table.listScreen.mid(1));
    setWindowTitle(m_table.listCaption);
    resize(520, 460);
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The grid never edits. Changes go only through the edit screen.
    cxGrid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->SetColumns({MakeGridColumn(QStringLiteral("cxGrid1DBTableView1Column1"), m_table.keyColumn,
                                        m_table.keyCaption, 80),
                         MakeGridColumn(QStringLiteral("cxGrid1DBTableView1Column2"), m_table.nameColumn,
                                        m_table.nameCaption, 360)});
    // The grid is bound to cds, so each FormShow that replaces the data refreshes it.
    cxGrid1->SetDataSet(&cds);
    cxButton1 = NewButton("cxButton1", QStringLiteral("เพิ่มข้อมูล"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("แก้ไขข้อมูล"), this);
    cxButton3 = NewButton("cxButton3", QStringLiteral("ปิดหน้าจอ"), this);
    connect(cxButton1, &QPushButton::clicked, this, &MasterListForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &MasterListForm::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &MasterListForm::cxButton3Click);
    auto* buttons = NewButtonRow({cxButton1, cxButton2}, {});
    buttons->addWidget(cxButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
}

void MasterListForm::FormShow() { cds.SetData(GetDataSet(DataStore::Archive, MasterListSql(m_table))); }

void MasterListForm::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void MasterListForm::openEditor(const QString& key) {
    std::unique_ptr<QDialog> screen = CreateScreen(m_table.editScreen, this);
    // The key must be set before OpenScreen, because the edit form loads its row when it is shown.
    SetScreenValue(*screen, m_table.keyField.constData(), key);
    OpenScreen(std::move(screen));
    // Reloads after OpenScreen returns, to pick up what the edit screen saved or deleted.
    FormShow();
}

void MasterListForm::cxButton1Click() {
    GuardHandler([this] { openEditor(QString()); });
}

void MasterListForm::cxButton2Click() {
    GuardHandler([this] {
        QString key;
        // On an empty list the key stays empty, so Edit opens a new row just as Add does.
        if (!cds.IsEmpty()) {
            // Moves to the row selected in the grid, so the key is read from that row.
            FollowCurrentRow(*cxGrid1, cds);
            key = cds.FieldByName(m_table.keyColumn).AsString();
        }
        openEditor(key);
    });
}

void MasterListForm::cxButton3Click() { close(); }
