#pragma once
// The password cells of the replica list: a mask instead of the text, edited in a password box;
// the typed password goes into the row enciphered, and one too long for the column is refused.
#include <QStyledItemDelegate>

inline const QString ReplicaPasswordMask = QStringLiteral("********");

class ReplicaPasswordDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
