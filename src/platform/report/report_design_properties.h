/*
 * Declares the property panel. The owner gives it the pipeline names for the pipeline combo and a
 * callback that returns a pipeline's field names. The owner calls setTarget whenever the selection
 * changes and listens to changed to redraw. The panel keeps raw pointers into the layout and does
 * not own them, so it must be retargeted before that layout is replaced.
 */
#pragma once
// The designer's property panel for the selected component (or band): every edit is written into
// the layout at once.
#include "platform/report/report_template.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class ReportPropertyPanel : public QWidget {
    Q_OBJECT
public:
    using FieldList = std::function<QStringList(const QString& pipeline)>;
    // The pipeline names fill the combo once, here. Names added later are not offered.
    ReportPropertyPanel(QStringList pipelineNames, FieldList fields, QWidget* parent = nullptr);

    // Shows the component's properties, or the band's when component is nullptr.
    void setTarget(ReportComponent* component, ReportBand* band);

signals:
    void changed();

private:
    void setupUi();
    void showRows();
    void load();
    void apply();
    void fillFields();
    QDoubleSpinBox* millimetres(const QString& name);
    template <typename W> W* add(const QString& name, const QString& caption, W* widget);

    QStringList m_pipelineNames;
    FieldList m_fields;
    // Not owned. These point into the layout, and at most one of the two is set at a time.
    ReportComponent* m_component = nullptr;
    ReportBand* m_band = nullptr;
    bool m_loading = false;

    QFormLayout* m_form = nullptr;
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_pipeline = nullptr;
    QComboBox* m_field = nullptr;
    QLineEdit* m_expression = nullptr;
    QComboBox* m_variable = nullptr;
    QFontComboBox* m_fontFamily = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QComboBox* m_alignment = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_stretch = nullptr;
    QCheckBox* m_visible = nullptr;
    QComboBox* m_linePosition = nullptr;
    QComboBox* m_shape = nullptr;
    QDoubleSpinBox* m_penWidth = nullptr;
    QCheckBox* m_keepAspect = nullptr;
};
