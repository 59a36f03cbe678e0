/*
 * Dialog that renames a waiting page file in the inpatient work folder. FormShow puts ffile_old
 * into the read-only field. cxButton1Click checks the new name, resolves both names to files of
 * the folder and renames, asking first when the target exists. It closes with OK even when nothing
 * was renamed, so the opener can reread its list.
 */
#include "capture/rename_ipd_u.h"

#include "capture/code_file_name.h"
#include "capture/ipd_batch_plan.h"
#include "platform/ui/dialog_service.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cerrno>
#include <cstdio>

namespace {

// Shown before an existing file of the new name would be replaced; the rename goes ahead only on
// OK.
const QString ReplaceWarning = QStringLiteral("ไฟล์นี้มีอยู่แล้ว\" & \" คุณต้องการทับไฟล์เดิมใช่หรือไม่(Y/N) !!");

// The waiting file of the entry: the file of the folder named entry + ".tif", the extension in any letter
// case; entry + ".tif" when there is none.
QString entryFile(const QString& entry) {
    // The length check plus startsWith means only the last four characters may differ, and only in
    // letter case. For example, entry "A12" matches "A12.TIF" but not "A12x.tif".
    const QDir folder(IpdWorkFolder());
    const QString plain = entry + QStringLiteral(".tif");
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() == plain.size() && name.startsWith(entry) &&
            name.endsWith(u".tif", Qt::CaseInsensitive))
            return folder.filePath(name);
    return folder.filePath(plain);
}

// Renames the file, replacing the file of the new name in one step; a failure is shown.
void renameEntry(const QString& oldEntry, const QString& oldFile, const QString& newFile) {
    // A failure is only reported with its errno number; nothing is thrown, so the caller still
    // closes the dialog.
    if (std::rename(QFile::encodeName(oldFile).constData(), QFile::encodeName(newFile).constData()) != 0)
        ShowMessage(oldEntry + QStringLiteral(" rename failed with error : ") + QString::number(errno));
}

} // namespace

Trename_ipd_f::Trename_ipd_f(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setupUi();
}

void Trename_ipd_f::setupUi() {
    setObjectName(QStringLiteral("rename_ipd_f"));
    setWindowTitle(QStringLiteral("เปลี่ยนชื่อ"));
    file_old = new QLineEdit(this);
    file_old->setObjectName(QStringLiteral("file_old"));
    file_old->setReadOnly(true);
    file_new = new QLineEdit(this);
    file_new->setObjectName(QStringLiteral("file_new"));
    cxButton1 = new QPushButton(QStringLiteral("ตกลง"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Only the rename goes through GuardHandler; cancelling just rejects.
    connect(cxButton1, &QPushButton::clicked, this, [this] { GuardHandler([this] { cxButton1Click(); }); });
    connect(cxButton2, &QPushButton::clicked, this, &Trename_ipd_f::cxButton2Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("ชื่อเดิม"), this), 0, 0);
    grid->addWidget(file_old, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("ชื่อใหม่"), this), 1, 0);
    grid->addWidget(file_new, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("หมายเหตุ : ใส่ x ต่อท้ายหากแยกประเภท"), this), 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The layout fixes the dialog at its size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void Trename_ipd_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // The old name is filled in on every show, so ffile_old must be set before the dialog is
    // shown.
    GuardHandler([this] { FormShow(); });
}

void Trename_ipd_f::FormShow() {
    file_old->setText(ffile_old);
    file_new->setFocus();
}

void Trename_ipd_f::cxButton1Click() {
    const QString newEntry = file_new->text();
    if (newEntry.isEmpty()) {
        ShowMessage(QStringLiteral("กำหนดชื่อใหม่ !"));
        return;
    }
    // The name must stay a plain, visible file name of the work folder that the folder's own work leaves
    // alone.
    if (newEntry != ffile_old && (SafeFileNameFromCode(newEntry) != newEntry ||
                                  !IsAllowedNewBaseName(newEntry, WorkFolderKind::Inpatient))) {
        ShowMessage(QStringLiteral("ชื่อไฟล์ไม่ถูกต้อง !"));
        return;
    }
    // Both names are resolved through entryFile, so a file stored as ".TIF" is found under either
    // name.
    const QString oldFile = entryFile(ffile_old);
    const QString newFile = entryFile(newEntry);
    // With no file of the new name, the rename goes ahead without a question. With one, the rename
    // happens only for a different name and only after the operator confirms.
    if (!QFile::exists(newFile))
        renameEntry(ffile_old, oldFile, newFile);
    else if (newEntry != ffile_old &&
             MessageDlg(ReplaceWarning, MsgDlgType::Warning, mbOK | mbCancel) == mrOk)
        renameEntry(ffile_old, oldFile, newFile);
    // Reached after a rename, a declined overwrite or a failed rename alike.
    CloseWith(mrOk);
}

void Trename_ipd_f::cxButton2Click() { reject(); }
