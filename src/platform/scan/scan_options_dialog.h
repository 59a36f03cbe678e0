#pragma once
// Our own dialog in place of a scanner's own: one field per settable option of the source.
#include "platform/scan/scan_source.h"

#include <QDialog>

class ScanOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ScanOptionsDialog(const QString& sourceName, std::vector<ScanOption> options, QWidget* parent = nullptr);

    // The values the operator changed, by option name. Each field's objectName is its option's name.
    std::map<QString, QVariant> changedValues() const;

private:
    QWidget* makeField(const ScanOption& option);
    QVariant fieldValue(const ScanOption& option) const;

    std::vector<ScanOption> m_options;
};
