/*
 * Dialog that renames a lottery ticket file in the lottery work folder. CheckNewTicketName rejects
 * empty or unusable names with a message. RenameTicketFile then does the rename, and the caller
 * supplies the overwrite question as a callback. Past the name checks, every outcome emits
 * filesChanged and closes with OK; cancel closes with mrCancel.
 */
#include "capture/rename_u.h"

#include "capture/ticket_filing.h"
#include "capture/ticket_rename.h"
#include "core/work_folders.h"
#include "core/screen_placement.h"
#include "platform/ui/dialog_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Shown for NewTicketName::Refused. It lists the rules the new name broke: no separators or
// control characters, not "." or "..", not too long.
const QString kRefusedName =
    QStringLiteral("ชื่อใหม่ใช้เป็นชื่อไฟล์ไม่ได้ : ห้ามมี \\ / : หรืออักขระควบคุม ห้ามเป็น . หรือ .. และห้ามยาวเกินไป !");
const QString kOverwrite = QStringLiteral("ไฟล์นี้มีอยู่แล้ว\" & \" คุณต้องการทับไฟล์เดิมใช่หรือไม่(Y/N) !!");

} // namespace

Trename_f::Trename_f(QWidget* parent) : TModalForm(parent) { setupUi(); }

void Trename_f::setupUi() {
    setObjectName(QStringLiteral("rename_f"));
    setWindowTitle(QStringLiteral("เปลี่ยนชื่อ"));
    setFixedSize(300, 165);

    cxLabel1 = new QLabel(QStringLiteral("ชื่อเดิม"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    file_old = new QLineEdit(this);
    file_old->setObjectName(QStringLiteral("file_old"));
    file_old->setReadOnly(true);
    cxLabel2 = new QLabel(QStringLiteral("ชื่อใหม่"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    file_new = new QLineEdit(this);
    file_new->setObjectName(QStringLiteral("file_new"));
    Label1 = new QLabel(QStringLiteral("หมายเหตุ : ใส่ x ต่อท้ายหากแยกประเภท"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxButton1 = new QPushButton(QStringLiteral("ตกลง"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // With autoDefault off on both buttons, pressing Return in the name field clicks neither
    // button, so the dialog only acts on an explicit click.
    cxButton1->setAutoDefault(false);
    cxButton2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAutoDefault(false);
    connect(cxButton1, &QPushButton::clicked, this, &Trename_f::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &Trename_f::cxButton2Click);

    auto* fields = new QGridLayout;
    fields->addWidget(cxLabel1, 0, 0);
    fields->addWidget(file_old, 0, 1);
    fields->addWidget(cxLabel2, 1, 0);
    fields->addWidget(file_new, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label1);
    layout->addStretch();
    layout->addLayout(buttons);
}

void Trename_f::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    // Centred on the main form before the fields are filled; ffile_old must already be set.
    CentreOnMainForm(*this);
    FormShow();
}

void Trename_f::FormShow() {
    file_old->setText(ffile_old);
    file_new->setFocus();
}

void Trename_f::cxButton1Click() {
    GuardHandler([this] {
        const QString name = file_new->text();
        // The old name is passed as well, so the check can compare the new name against it.
        switch (CheckNewTicketName(name, ffile_old)) {
        case NewTicketName::Empty:
            ShowMessage(QStringLiteral("กำหนดชื่อใหม่ !"));
            return;
        case NewTicketName::Refused:
            ShowMessage(kRefusedName);
            return;
        case NewTicketName::Ok:
            break;
        }
        const TicketRenameResult result =
            RenameTicketFile({LotteryWorkFolder(), ffile_old, ffile_old_path, name}, [] {
                return MessageDlg(kOverwrite, MsgDlgType::Warning, mbOK | mbCancel) == mrOk;
            });
        // Only a failure is reported, with its error number; other outcomes close silently.
        if (result.outcome == TicketRenameOutcome::Failed)
            ShowMessage(ffile_old + QStringLiteral(" rename failed with error : ") +
                        QString::number(result.error));
        // Emitted even after a failed rename, so listeners reread the folder whatever happened.
        emit filesChanged();
        CloseWith(mrOk);
    });
}

void Trename_f::cxButton2Click() { CloseWith(mrCancel); }
