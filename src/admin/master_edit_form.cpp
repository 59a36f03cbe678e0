/*
 * Edits one row of a code list table held in cds. FormShow loads the row by the key property the
 * opener set, or inserts a new row when none comes back. Each line edit writes every typed change
 * into cds. Save posts the edit and writes the changes to the archive; delete removes the row and
 * writes the same way. Both close the form only when nothing changed or the save succeeded. The
 * key property must be set before the form is shown, because showEvent runs the load.
 */
#include "admin/master_edit_form.h"

#include "admin/admin_form_parts.h"
#include "core/form_parts.h"
#include "core/save_changes.h"
#include "core/screen_placement.h"
#include "core/screen_value.h"
#include "platform/ui/dialog_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

MasterEditForm::MasterEditForm(const MasterTable& table, QWidget* parent)
    : TModalForm(parent), m_table(table) {
    // Declares the key field as a property, empty by default. The opener fills it through
    // SetScreenValue, and Key reads it back.
    DeclareScreenValue(*this, m_table.keyField.constData(), QString());
    setupUi();
}

QString MasterEditForm::Key() const { return property(m_table.keyField.constData()).toString(); }

void MasterEditForm::setupUi() {
    setObjectName(m_table.editScreen.mid(1));
    setWindowTitle(m_table.editCaption);
    resize(420, 170);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("ID"), this);
    cxDBTextEdit1 = Named<QLineEdit>("cxDBTextEdit1", this);
    cxLabel3 = NewLabel("cxLabel3", MasterKeyHint(m_table), this);
    // The hint is hidden when the table has no key limit; MasterKeyHint then returns an empty
    // text.
    cxLabel3->setVisible(m_table.keyLimit > 0);
    cxLabel2 = NewLabel("cxLabel2", QStringLiteral("ประเภท"), this);
    cxDBTextEdit2 = Named<QLineEdit>("cxDBTextEdit2", this);
    // textEdited fires only on user typing, and each keystroke goes straight into the dataset
    // field.
    connect(cxDBTextEdit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { setField(m_table.keyColumn, text); });
    connect(cxDBTextEdit2, &QLineEdit::textEdited, this,
            [this](const QString& text) { setField(m_table.nameColumn, text); });
    auto* grid = new QGridLayout;
    grid->addWidget(cxLabel1, 0, 0);
    grid->addWidget(cxDBTextEdit1, 0, 1);
    grid->addWidget(cxLabel3, 0, 2);
    grid->addWidget(cxLabel2, 1, 0);
    grid->addWidget(cxDBTextEdit2, 1, 1, 1, 2);

    const EditButtons buttons = NewEditButtons(this);
    cxButton3 = buttons.remove;
    cxButton1 = buttons.save;
    cxButton2 = buttons.cancel;
    connect(cxButton1, &QPushButton::clicked, this, &MasterEditForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &MasterEditForm::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &MasterEditForm::cxButton3Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons.layout);
}

void MasterEditForm::setField(const QString& field, const QString& text) {
    GuardHandler([&] {
        // The first change to a row in browse state puts cds into Edit, so that SetValue takes
        // effect. In Insert or Edit the value is written directly.
        if (cds.State() == DataSetState::Browse)
            cds.Edit();
        cds.FieldByName(field).SetValue(text);
    });
}

void MasterEditForm::showFields() {
    // Blocking the signals keeps these setText calls from reaching setField while the fields are
    // shown.
    const QSignalBlocker blockKey(cxDBTextEdit1);
    const QSignalBlocker blockName(cxDBTextEdit2);
    cxDBTextEdit1->setText(cds.FieldByName(m_table.keyColumn).AsString());
    cxDBTextEdit2->setText(cds.FieldByName(m_table.nameColumn).AsString());
}

void MasterEditForm::FormShow() {
    cds.SetData(GetDataSet(DataStore::Archive, MasterRowSql(m_table), {Key()}));
    const int column = IndexOfField(cds.FieldDefinitions(), m_table.keyColumn);
    const int width = column >= 0 ? cds.FieldDefinitions()[column].size : 0;
    // The table's keyLimit wins, otherwise the column's defined size is used. For zev_spclty
    // (limit 2) the key is capped at 2 characters; with a limit of 0 and no column width, there is
    // no cap.
    const int limit = m_table.keyLimit > 0 ? m_table.keyLimit : width;
    if (limit > 0)
        cxDBTextEdit1->setMaxLength(limit);
    if (cds.IsEmpty())
        cds.Insert();
    else
        cds.Edit();
    showFields();
}

void MasterEditForm::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Only a show the application requests reloads the row; a show from the window system keeps
    // the current edits.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void MasterEditForm::cxButton1Click() {
    GuardHandler([this] {
        // Posting first makes the typed values count as a change before ChangeCount is read.
        if (cds.State() == DataSetState::Edit || cds.State() == DataSetState::Insert)
            cds.Post();
        // With no change the form just closes. A failed save leaves it open with the edits still
        // in place.
        if (cds.ChangeCount() > 0 && !SaveChanges(DataStore::Archive, cds, MasterRowSql(m_table), {Key()}))
            return;
        close();
    });
}

void MasterEditForm::cxButton2Click() { close(); }

void MasterEditForm::cxButton3Click() {
    GuardHandler([this] {
        // Cancelling the confirmation leaves the row untouched.
        if (MessageDlg(QStringLiteral("Confirm Delete !"), MsgDlgType::Error, mbOK | mbCancel) != mrOk)
            return;
        if (cds.State() == DataSetState::Edit || cds.State() == DataSetState::Insert)
            cds.Delete();
        if (cds.ChangeCount() > 0 && !SaveChanges(DataStore::Archive, cds, MasterRowSql(m_table), {Key()}))
            return;
        close();
    });
}
