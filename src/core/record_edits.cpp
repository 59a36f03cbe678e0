/*
 * Binds editor widgets to fields of one client dataset. Each bind overload connects the widget's
 * change signal to store and registers show and clear callbacks. showRecord pushes the current
 * record into every widget, and m_showing keeps the signals those pushes fire from writing back.
 * store puts a browsing dataset into Edit on the first change. A widget is enabled only when its
 * field exists and the edits are editable.
 */
#include "core/record_edits.h"

#include "core/lookup_box.h"
#include "core/work_guards.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/dialog_service.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

void RecordEdits::add(QWidget* widget, const QString& field, std::function<void()> show,
                      std::function<void()> clear) {
    m_bindings.append({widget, field, std::move(show), std::move(clear)});
}

bool RecordEdits::hasField(const QString& field) const {
    // A closed dataset counts as having no field at all, so each binding clears and disables its
    // widget.
    return m_dataSet.Active() && IndexOfField(m_dataSet.FieldDefinitions(), field) >= 0;
}

// Reached only from show callbacks, which showRecord calls only while hasField holds for that
// field.
QString RecordEdits::text(const QString& field) const { return m_dataSet.FindField(field)->AsString(); }

void RecordEdits::store(const QString& field, const DbValue& value) {
    // m_showing is true while showRecord fills the widgets, so the change signals it triggers are
    // ignored instead of putting the dataset into Edit.
    if (m_showing || !hasField(field))
        return;
    GuardHandler([&] {
        // Only a browsing dataset is switched to Edit; one already in Edit or Insert keeps its
        // state.
        if (m_dataSet.State() == DataSetState::Browse)
            m_dataSet.Edit();
        m_dataSet.FieldByName(field).SetValue(value);
    });
}

void RecordEdits::bind(QLineEdit* edit, const QString& field) {
    // textEdited fires only for the user's typing, not for setText, while the memo binding listens
    // to textChanged.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this, field](const QString& t) { store(field, DbValue(t)); });
    add(
        edit, field, [this, edit, field] { edit->setText(text(field)); }, [edit] { edit->clear(); });
}

void RecordEdits::bind(QPlainTextEdit* memo, const QString& field) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                     [this, memo, field] { store(field, DbValue(memo->toPlainText())); });
    add(
        memo, field, [this, memo, field] { memo->setPlainText(text(field)); }, [memo] { memo->clear(); });
}

void RecordEdits::bind(LookupBox* box, const QString& field) {
    QObject::connect(box, &QComboBox::activated, box, [this, box, field](int index) {
        // The item's data, not its shown text, becomes the edit value that is stored.
        box->setEditValue(box->itemData(index).toString());
        store(field, DbValue(box->editValue()));
    });
    add(
        box, field, [this, box, field] { box->setEditValue(text(field)); }, [box] { box->clearValue(); });
}

void RecordEdits::bind(QDateEdit* edit, const QString& field) {
    QObject::connect(edit, &QDateEdit::dateChanged, edit, [this, edit, field](const QDate& date) {
        // The minimum date stands for "no date": choosing it stores Null, and clear sets it.
        store(field, date == edit->minimumDate() ? DbValue::Null() : DbValue(date));
    });
    const auto clear = [edit] { edit->setDate(edit->minimumDate()); };
    add(
        edit, field,
        [this, edit, field, clear] {
            const DbValue value = m_dataSet.FieldByName(field).Value();
            // An empty field shows as the minimum date, which reads back as Null.
            if (value.isEmpty())
                clear();
            else
                edit->setDate(value.toDate());
        },
        clear);
}

void RecordEdits::bind(QDoubleSpinBox* edit, const QString& field) {
    QObject::connect(edit, &QDoubleSpinBox::valueChanged, edit,
                     [this, field](double value) { store(field, DbValue(value)); });
    add(
        edit, field, [this, edit, field] { edit->setValue(m_dataSet.FieldByName(field).Value().toDouble()); },
        [edit] { edit->setValue(0); });
}

void RecordEdits::showRecord() {
    m_showing = true;
    // The scope guard resets m_showing even when a show callback throws.
    const auto done = qScopeGuard([this] { m_showing = false; });
    for (const Binding& binding : m_bindings) {
        const bool bound = hasField(binding.field);
        const bool editing =
            m_dataSet.State() == DataSetState::Edit || m_dataSet.State() == DataSetState::Insert;
        // A browsing dataset that is empty has no record to show, so its widgets are cleared. In
        // Edit or Insert, even an empty dataset's new record is shown.
        if (bound && (editing || !m_dataSet.IsEmpty()))
            binding.show();
        else
            binding.clear();
        // The enabled state is worked out again on each show, because the dataset's fields can
        // change after it is reopened.
        binding.widget->setEnabled(bound && m_editable);
    }
}

void RecordEdits::setEditable(bool editable) {
    m_editable = editable;
    for (const Binding& binding : m_bindings)
        binding.widget->setEnabled(hasField(binding.field) && m_editable);
}
