#pragma once
// Page setup of the designer: paper, size, orientation and margins, in millimetres on screen and
// whole micrometres in the layout.
#include "platform/report/report_template.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

class ReportPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPageSetupDialog(const ReportPage& page, QWidget* parent = nullptr);
    ReportPage page() const;

private:
    void paperChanged();
    QDoubleSpinBox* millimetres(const QString& name, int um);

    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
};

// Micrometres shown as millimetres with three decimals, and back exactly.
int MillimetresToUm(double mm);
