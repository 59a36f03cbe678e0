#pragma once
// A drop-down lookup box: it holds a key value and shows the list item whose data is that key, or
// nothing when it has no such item.
#include <QComboBox>

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);

    QString editValue() const { return m_value; }
    void setEditValue(const QString& key);
    void clearValue() { setEditValue(QString()); }

private:
    QString m_value;
};
