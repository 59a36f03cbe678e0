#pragma once
// Edits bound to the fields of a client dataset's current record: each shows its field, and what the
// operator types goes into the record (which enters edit mode when it is browsed). An edit whose field
// the dataset does not have is disabled and left empty.
#include <QList>
#include <QString>

#include <functional>

class ClientDataSet;
class DbValue;
class LookupBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class RecordEdits {
public:
    explicit RecordEdits(ClientDataSet& dataSet) : m_dataSet(dataSet) {}

    void bind(QLineEdit* edit, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    void bind(LookupBox* box, const QString& field);
    // The date edit's minimum date stands for an empty field.
    void bind(QDateEdit* edit, const QString& field);
    void bind(QDoubleSpinBox* edit, const QString& field);

    // Shows the current record; with the dataset closed every edit is emptied and disabled.
    void showRecord();
    // Whether the operator may change the record through the edits; while not, every edit is disabled.
    void setEditable(bool editable);

private:
    struct Binding {
        QWidget* widget;
        QString field;
        std::function<void()> show;  // the field's value into the widget
        std::function<void()> clear; // the widget emptied
    };
    void add(QWidget* widget, const QString& field, std::function<void()> show, std::function<void()> clear);
    bool hasField(const QString& field) const;
    QString text(const QString& field) const;
    void store(const QString& field, const DbValue& value);

    ClientDataSet& m_dataSet;
    QList<Binding> m_bindings;
    bool m_showing = false;
    bool m_editable = true;
};
