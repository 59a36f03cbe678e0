/*
 * Builds a form dialog with one editing widget per scan option and, once it closes, reports only
 * the options whose edited value differs from the value they started with. The constructor creates
 * each field through makeField, names it after its option and places the fields in a scrollable
 * form. fieldValue later finds each field again by that object name and reads it according to its
 * widget class. Whatever widget makeField picks for an option, fieldValue must recognise in order
 * to read it back.
 */
#include "platform/scan/scan_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace {

QString shown(const QVariant& value, ScanOption::Type type) {
    return type == ScanOption::Type::Fixed ? QString::number(value.toDouble()) : value.toString();
}

} // namespace

ScanOptionsDialog::ScanOptionsDialog(const QString& sourceName, std::vector<ScanOption> options,
                                     QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("ScanOptionsDialog"));
    setWindowTitle(sourceName);
    // The container is created without a parent; setWidget on the scroll area below takes
    // ownership of it.
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    for (const ScanOption& option : m_options) {
        QWidget* field = makeField(option);
        // fieldValue finds the field again with findChild on this name, so two options with the
        // same name would resolve to one widget.
        field->setObjectName(option.name);
        field->setToolTip(option.description);
        // For example, title "Resolution" with unit "dpi" gives the label "Resolution (dpi)".
        const QString label = option.unit.isEmpty() ? option.title : option.title + " (" + option.unit + ")";
        form->addRow(label, field);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
}

// The checks run in order: Bool always gets a check box, even if it has allowed values; any list
// of allowed values gives a combo box, whatever the type; then String gets a line edit and Int a
// spin box; everything left, that is Fixed, gets a double spin box.
QWidget* ScanOptionsDialog::makeField(const ScanOption& option) {
    if (option.type == ScanOption::Type::Bool) {
        auto* box = new QCheckBox;
        box->setChecked(option.value.toBool());
        return box;
    }
    if (!option.allowed.isEmpty()) {
        auto* combo = new QComboBox;
        for (const QVariant& value : option.allowed)
            combo->addItem(shown(value, option.type), value);
        // A non-editable combo box only moves to a matching text; if the current value is not
        // among the allowed ones it stays on its first item, and changedValues then reports that
        // item as a change.
        combo->setCurrentText(shown(option.value, option.type));
        return combo;
    }
    if (option.type == ScanOption::Type::String) {
        auto* edit = new QLineEdit(option.value.toString());
        return edit;
    }
    if (option.type == ScanOption::Type::Int) {
        auto* spin = new QSpinBox;
        // Without a range the field accepts any int; range bounds are truncated by int().
        spin->setRange(option.hasRange ? int(option.minimum) : INT_MIN,
                       option.hasRange ? int(option.maximum) : INT_MAX);
        // A step of 0 means any value is allowed, so the arrows move by 1.
        spin->setSingleStep(option.step > 0 ? int(option.step) : 1);
        spin->setValue(option.value.toInt());
        return spin;
    }
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(4);
    // Without a range the field spans -32768 to 32767.9999, at four decimals.
    spin->setRange(option.hasRange ? option.minimum : -32768.0,
                   option.hasRange ? option.maximum : 32767.9999);
    spin->setSingleStep(option.step > 0 ? option.step : 1.0);
    spin->setValue(option.value.toDouble());
    return spin;
}

// The widget classes are tried in turn; a field that is missing or of another class yields the
// option's own value, so it never counts as changed.
QVariant ScanOptionsDialog::fieldValue(const ScanOption& option) const {
    QWidget* field = findChild<QWidget*>(option.name);
    if (auto* box = qobject_cast<QCheckBox*>(field))
        return box->isChecked();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentData();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    if (auto* spin = qobject_cast<QSpinBox*>(field))
        return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(field))
        return spin->value();
    return option.value;
}

std::map<QString, QVariant> ScanOptionsDialog::changedValues() const {
    std::map<QString, QVariant> changed;
    for (const ScanOption& option : m_options) {
        const QVariant value = fieldValue(option);
        // This is QVariant inequality, so an Int option left at 300 in its spin box is not
        // reported.
        if (value != option.value)
            changed[option.name] = value;
    }
    return changed;
}
