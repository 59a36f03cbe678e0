/*
 * Loads the provider types into a grid whose third column maps each type to a viewer right, edited
 * through a drop-down of right names. The constructor loads the rights into ZEVViewer_status_cds,
 * which the lookup column reads. Each show that the application itself causes reloads
 * provider_type_cds. cxButton1Click posts a pending edit and saves the changed rows before
 * closing. Every load and save runs inside GuardHandler.
 */
#include "admin/officer_group_u.h"

#include "admin/admin_form_parts.h"
#include "admin/viewer_rights.h"
#include "core/data_routines.h"
#include "core/form_parts.h"
#include "core/save_changes.h"
#include "core/screen_placement.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The same statement loads the grid and is passed to SaveChanges along with the changed rows.
const QString kProviderTypes = QStringLiteral("select * from provider_type");

// The viewer right chosen by name in a drop-down; the cell takes its number.
class RightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fills the box with the names in ViewerRightNames order, each carrying its one-based position
    // as text: the first name stores "1", the third "3". The cell therefore keeps that number, not
    // the name.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        const QStringList names = ViewerRightNames();
        for (int i = 0; i < names.size(); ++i)
            box->addItem(names[i], QString::number(i + 1));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // Selects the item whose data equals the cell's text. A value that matches no item gives
        // index -1, so the box opens with nothing chosen.
        box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Writes back the number carried by the chosen item, through the edit role.
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

} // namespace

Tofficer_group_f::Tofficer_group_f(QWidget* parent) : TModalForm(parent) {
    setupUi();
    // The rights are loaded once, at construction, because the lookup column depends on them. The
    // provider types are loaded later, on every show.
    GuardHandler([this] { ZEVViewer_status_cds.SetData(ArchiveGetDataSet(ViewerRightsSql())); });
}

void Tofficer_group_f::setupUi() {
    setObjectName(QStringLiteral("officer_group_f"));
    setWindowTitle(QStringLiteral("officer_group_f"));
    resize(700, 480);
    cxLabel1 = NewLabel("cxLabel1", QStringLiteral("Map officer_group"), this);
    setupGrid();
    cxButton1 = NewButton("cxButton1", QStringLiteral("บันทึก"), this);
    cxButton2 = NewButton("cxButton2", QStringLiteral("ยกเลิก"), this);
    connect(cxButton1, &QPushButton::clicked, this, &Tofficer_group_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Tofficer_group_f::cxButton2Click);
    auto* buttons = NewButtonRow({}, {cxButton1, cxButton2});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxLabel1);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
}

void Tofficer_group_f::setupGrid() {
    cxGrid1 = new DataGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->View()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The rights column is the only one marked editable. It shows kav_guid through
    // ZEVViewer_status_cds, matching its id and showing its NAME.
    GridColumn right =
        AsLookup(ViewColumn("kav_guid", QStringLiteral("map_code สิทธิการใช้งานใน ZEVViewer"), 280),
                 &ZEVViewer_status_cds, QStringLiteral("id"), QStringLiteral("NAME"));
    right.editable = true;
    cxGrid1->SetColumns({ViewColumn("provider_type_code", QStringLiteral("provider_type_code"), 120),
                         ViewColumn("provider_type_name", QStringLiteral("provider_type_name"), 200), right});
    // Column 2 is the rights column built above, so only that column edits through RightDelegate.
    cxGrid1->View()->setItemDelegateForColumn(2, new RightDelegate(cxGrid1->View()));
    cxGrid1->View()->setEditTriggers(QAbstractItemView::AllEditTriggers);
    cxGrid1->SetDataSet(&provider_type_cds);
}

void Tofficer_group_f::FormShow() { provider_type_cds.SetData(ArchiveGetDataSet(kProviderTypes)); }

void Tofficer_group_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window.
    // Skipping them keeps such a show from re-centring the form or reloading the grid over unsaved
    // edits.
    if (event->spontaneous())
        return;
    CentreOnMainForm(*this);
    GuardHandler([this] { FormShow(); });
}

void Tofficer_group_f::cxButton1Click() {
    GuardHandler([this] {
        // A row still in edit or insert state is posted first, so that its change counts in
        // ChangeCount and goes into the save.
        if (provider_type_cds.State() == DataSetState::Edit ||
            provider_type_cds.State() == DataSetState::Insert)
            provider_type_cds.Post();
        // SaveChanges runs only when some row changed. If it returns false, the form stays open
        // with the changes kept.
        if (provider_type_cds.ChangeCount() > 0 &&
            !SaveChanges(DataStore::Archive, provider_type_cds, kProviderTypes))
            return;
        close();
    });
}

void Tofficer_group_f::cxButton2Click() { close(); }
