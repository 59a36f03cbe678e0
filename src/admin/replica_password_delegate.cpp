/*
 * Shows any non-empty password cell as ReplicaPasswordMask and edits it in a password-echo line
 * edit. setModelData writes only when the user typed something. A password too long for the column
 * shows the refusal and leaves the cell as it was; an empty one clears the cell; any other is
 * stored enciphered.
 */
#include "admin/replica_password_delegate.h"

#include "admin/replica_list.h"
#include "platform/ui/dialog_service.h"

#include <QLineEdit>

QString ReplicaPasswordDelegate::displayText(const QVariant& value, const QLocale&) const {
    return value.toString().isEmpty() ? QString() : ReplicaPasswordMask;
}

QWidget* ReplicaPasswordDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("password_edit"));
    editor->setEchoMode(QLineEdit::Password);
    return editor;
}

// The stored text is never put into the editor, so the box always opens blank.
void ReplicaPasswordDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void ReplicaPasswordDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                           const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !edit->isModified())
        return;
    const QString clear = edit->text();
    if (!ReplicaPasswordFits(clear)) {
        ShowMessage(ReplicaPasswordTooLongText());
        return;
    }
    model->setData(index, clear.isEmpty() ? QString() : StoredReplicaPassword(clear), Qt::EditRole);
}
