/*
 * Shows the properties of one selected component, or of one band, as a form and writes each user
 * edit straight back into that object. Every property has its own form row. showRows hides the
 * rows that do not apply to the target's type, and load copies the target's values into the
 * widgets with m_loading set. Every widget signal goes through a guard that calls apply only when
 * not loading, and apply writes the widgets back and emits changed. Lengths are stored in
 * micrometres and shown in millimetres, so the conversion is a division or multiplication by 1000.
 */
#include "platform/report/report_design_properties.h"

#include "platform/report/report_page_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The combo index is what load and apply cast to and from SystemVariableKind, TextAlignment,
// LinePosition and ShapeKind, so the entry order in each of these four arrays decides which enum
// value each entry writes.
const char* const kVariables[] = {"Page number", "Page count", "Page n of m", "Date", "Time"};
const char* const kAlignments[] = {"Left", "Center", "Right"};
const char* const kLinePositions[] = {"Top", "Bottom", "Left", "Right"};
const char* const kShapes[] = {"Rectangle", "Round rectangle", "Ellipse"};

// N is deduced from the array, so no item count is passed. Items are added in order, so index i of
// the combo is items[i].
template <std::size_t N> QComboBox* choice(QWidget* parent, const char* const (&items)[N]) {
    auto* box = new QComboBox(parent);
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    return box;
}

} // namespace

// The fields callback may be empty, and fillFields checks for that. setTarget(nullptr, nullptr)
// hides every row, so the panel starts blank until a selection arrives.
ReportPropertyPanel::ReportPropertyPanel(QStringList pipelineNames, FieldList fields, QWidget* parent)
    : QWidget(parent), m_pipelineNames(std::move(pipelineNames)), m_fields(std::move(fields)) {
    setObjectName(QStringLiteral("PropertiesPanel"));
    setupUi();
    setTarget(nullptr, nullptr);
}

// The object name lets the widget be found by name. Check boxes pass an empty caption because they
// carry their own text.
template <typename W> W* ReportPropertyPanel::add(const QString& name, const QString& caption, W* widget) {
    widget->setObjectName(name);
    m_form->addRow(caption, widget);
    return widget;
}

// Three decimals give a resolution of one micrometre in the stored value, so 12.345 mm is 12345
// µm. The range starts at 0, so negative positions cannot be entered. setupUi passes an empty name
// here and lets add set the real one.
QDoubleSpinBox* ReportPropertyPanel::millimetres(const QString& name) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(3);
    box->setRange(0, 2000);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The order of the add calls is the order of the rows in the form.
void ReportPropertyPanel::setupUi() {
    m_form = new QFormLayout(this);
    m_name = add(QStringLiteral("NameEdit"), QStringLiteral("Name"), new QLineEdit(this));
    m_left = add(QStringLiteral("LeftEdit"), QStringLiteral("Left"), millimetres({}));
    m_top = add(QStringLiteral("TopEdit"), QStringLiteral("Top"), millimetres({}));
    m_width = add(QStringLiteral("WidthEdit"), QStringLiteral("Width"), millimetres({}));
    m_height = add(QStringLiteral("HeightEdit"), QStringLiteral("Height"), millimetres({}));
    m_text = add(QStringLiteral("TextEdit"), QStringLiteral("Text"), new QPlainTextEdit(this));
    m_text->setMaximumHeight(90);
    m_pipeline = add(QStringLiteral("PipelineCombo"), QStringLiteral("Pipeline"), new QComboBox(this));
    // Editable, so a pipeline that is not in the supplied list can still be typed.
    m_pipeline->setEditable(true);
    m_pipeline->addItems(m_pipelineNames);
    m_field = add(QStringLiteral("FieldCombo"), QStringLiteral("Field"), new QComboBox(this));
    m_field->setEditable(true);
    m_expression = add(QStringLiteral("ExpressionEdit"), QStringLiteral("Expression"), new QLineEdit(this));
    m_variable = add(QStringLiteral("VariableCombo"), QStringLiteral("Variable"), choice(this, kVariables));
    m_fontFamily = add(QStringLiteral("FontFamilyCombo"), QStringLiteral("Font"), new QFontComboBox(this));
    m_fontSize = add(QStringLiteral("FontSizeSpin"), QStringLiteral("Size"), new QSpinBox(this));
    // setValue clamps a stored size outside 1–200, and the next edit of a text component then
    // writes the clamped size back.
    m_fontSize->setRange(1, 200);
    m_bold = add(QStringLiteral("BoldCheck"), QString(), new QCheckBox(QStringLiteral("Bold"), this));
    m_italic = add(QStringLiteral("ItalicCheck"), QString(), new QCheckBox(QStringLiteral("Italic"), this));
    m_underline =
        add(QStringLiteral("UnderlineCheck"), QString(), new QCheckBox(QStringLiteral("Underline"), this));
    m_alignment =
        add(QStringLiteral("AlignmentCombo"), QStringLiteral("Alignment"), choice(this, kAlignments));
    m_wordWrap =
        add(QStringLiteral("WordWrapCheck"), QString(), new QCheckBox(QStringLiteral("Word wrap"), this));
    m_stretch =
        add(QStringLiteral("StretchCheck"), QString(), new QCheckBox(QStringLiteral("Stretch"), this));
    m_linePosition =
        add(QStringLiteral("LinePositionCombo"), QStringLiteral("Position"), choice(this, kLinePositions));
    m_shape = add(QStringLiteral("ShapeCombo"), QStringLiteral("Shape"), choice(this, kShapes));
    m_penWidth = add(QStringLiteral("PenWidthEdit"), QStringLiteral("Pen width"), millimetres({}));
    m_keepAspect = add(QStringLiteral("KeepAspectCheck"), QString(),
                       new QCheckBox(QStringLiteral("Keep aspect ratio"), this));
    m_visible =
        add(QStringLiteral("VisibleCheck"), QString(), new QCheckBox(QStringLiteral("Visible"), this));

    // load's setValue and setText calls fire the same signals as user edits. Without this check,
    // each one would run apply on half-loaded widgets and overwrite target fields that had not
    // been loaded yet.
    const auto edited = [this] {
        if (!m_loading)
            apply();
    };
    connect(m_name, &QLineEdit::textEdited, this, edited);
    for (auto* box : {m_left, m_top, m_width, m_height, m_penWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, edited);
    connect(m_text, &QPlainTextEdit::textChanged, this, edited);
    // The field list is refilled first, so the field combo offers the new pipeline's fields.
    // During load this step is skipped because load calls fillFields itself after setting the
    // pipeline.
    connect(m_pipeline, &QComboBox::currentTextChanged, this, [this, edited] {
        if (!m_loading)
            fillFields();
        edited();
    });
    connect(m_field, &QComboBox::currentTextChanged, this, edited);
    connect(m_expression, &QLineEdit::textEdited, this, edited);
    for (auto* box : {m_variable, m_alignment, m_linePosition, m_shape})
        connect(box, &QComboBox::currentIndexChanged, this, edited);
    // The family is written only when the user picks one: the list holds installed families only,
    // so showing a substituted family must not change the layout.
    connect(m_fontFamily, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (m_loading || !m_component)
            return;
        // Only the family is written here. Size, bold, italic and underline go through apply.
        m_component->font.family = font.family();
        emit changed();
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, edited);
    for (auto* check : {m_bold, m_italic, m_underline, m_wordWrap, m_stretch, m_visible, m_keepAspect})
        connect(check, &QCheckBox::toggled, this, edited);
}

// A band is ignored when a component is given, so at most one of m_component and m_band is set.
// load and apply rely on this because both targets share the height and visible widgets. showRows
// runs before load.
void ReportPropertyPanel::setTarget(ReportComponent* component, ReportBand* band) {
    m_component = component;
    m_band = component ? nullptr : band;
    showRows();
    load();
}

// A band target shows only the height and visible rows. With no target, every row is hidden.
void ReportPropertyPanel::showRows() {
    const ReportComponent* c = m_component;
    // Returns false when there is no component, so a band target never shows type-specific rows.
    const auto is = [c](std::initializer_list<ComponentType> types) {
        return c && std::find(types.begin(), types.end(), c->type) != types.end();
    };
    const bool text = c && c->isText();
    const QList<std::pair<QWidget*, bool>> rows = {
        {m_name, c != nullptr},
        {m_left, c != nullptr},
        {m_top, c != nullptr},
        {m_width, c != nullptr},
        {m_height, c != nullptr || m_band != nullptr},
        {m_text, is({ComponentType::Label, ComponentType::Memo})},
        {m_pipeline, is({ComponentType::DBText, ComponentType::Memo, ComponentType::SubReport})},
        {m_field, is({ComponentType::DBText, ComponentType::Memo})},
        {m_expression, is({ComponentType::Expression})},
        {m_variable, is({ComponentType::SystemVariable})},
        {m_fontFamily, text},
        {m_fontSize, text},
        {m_bold, text},
        {m_italic, text},
        {m_underline, text},
        {m_alignment, text},
        {m_wordWrap, text},
        {m_stretch, is({ComponentType::Memo})},
        {m_linePosition, is({ComponentType::Line})},
        {m_shape, is({ComponentType::Shape})},
        {m_penWidth, is({ComponentType::Line, ComponentType::Shape})},
        {m_keepAspect, is({ComponentType::Image})},
        {m_visible, c != nullptr || m_band != nullptr},
    };
    for (const auto& [widget, shown] : rows)
        m_form->setRowVisible(widget, shown);
}

// Keeps the field text that is showing across the refill, including a typed name that is not in
// the new list. With no callback or an unknown pipeline, the list is empty.
void ReportPropertyPanel::fillFields() {
    const QString current = m_field->currentText();
    m_field->clear();
    m_field->addItems(m_fields ? m_fields(m_pipeline->currentText()) : QStringList());
    m_field->setCurrentText(current);
}

// For a component, the pipeline is set before fillFields and the field is set after it, so the
// field list matches the pipeline and the stored field wins over the old text. Micrometres are
// divided by 1000, so 25400 shows as 25.4 mm. With no target, nothing is loaded and the hidden
// widgets keep their old values.
void ReportPropertyPanel::load() {
    m_loading = true;
    if (m_band) {
        m_height->setValue(m_band->height / 1000.0);
        m_visible->setChecked(m_band->visible);
    }
    if (const ReportComponent* c = m_component) {
        m_name->setText(c->name);
        m_left->setValue(c->left / 1000.0);
        m_top->setValue(c->top / 1000.0);
        m_width->setValue(c->width / 1000.0);
        m_height->setValue(c->height / 1000.0);
        m_text->setPlainText(c->text);
        m_pipeline->setCurrentText(c->pipeline);
        fillFields();
        m_field->setCurrentText(c->field);
        m_expression->setText(c->expression);
        m_variable->setCurrentIndex(int(c->variable));
        m_fontFamily->setCurrentFont(QFont(c->font.family));
        m_fontSize->setValue(c->font.pointSize);
        m_bold->setChecked(c->font.bold);
        m_italic->setChecked(c->font.italic);
        m_underline->setChecked(c->font.underline);
        m_alignment->setCurrentIndex(int(c->alignment));
        m_wordWrap->setChecked(c->wordWrap);
        m_stretch->setChecked(c->stretch);
        m_linePosition->setCurrentIndex(int(c->linePosition));
        m_shape->setCurrentIndex(int(c->shape));
        m_penWidth->setValue(c->penWidth / 1000.0);
        m_keepAspect->setChecked(c->keepAspectRatio);
        m_visible->setChecked(c->visible);
    }
    m_loading = false;
}

// Every widget is written back, including the rows hidden for this type, such as expression,
// alignment and shape. load set those hidden widgets from this same component, so they round-trip
// its own values. Only text, pipeline, field and the font attributes are limited by type.
void ReportPropertyPanel::apply() {
    if (m_band) {
        m_band->height = MillimetresToUm(m_height->value());
        m_band->visible = m_visible->isChecked();
    }
    if (ReportComponent* c = m_component) {
        // A blank or whitespace-only name is ignored and the old name is kept. Otherwise
        // surrounding spaces are trimmed.
        if (!m_name->text().trimmed().isEmpty())
            c->name = m_name->text().trimmed();
        c->left = MillimetresToUm(m_left->value());
        c->top = MillimetresToUm(m_top->value());
        c->width = MillimetresToUm(m_width->value());
        // m_height is shared with the band branch above, but only one of the two targets is ever
        // set.
        c->height = MillimetresToUm(m_height->value());
        if (c->type == ComponentType::Label || c->type == ComponentType::Memo)
            c->text = m_text->toPlainText();
        if (c->type == ComponentType::DBText || c->type == ComponentType::Memo ||
            c->type == ComponentType::SubReport)
            c->pipeline = m_pipeline->currentText();
        if (c->type == ComponentType::DBText || c->type == ComponentType::Memo)
            c->field = m_field->currentText();
        c->expression = m_expression->text();
        c->variable = SystemVariableKind(m_variable->currentIndex());
        if (c->isText()) {
            c->font.pointSize = m_fontSize->value();
            c->font.bold = m_bold->isChecked();
            c->font.italic = m_italic->isChecked();
            c->font.underline = m_underline->isChecked();
        }
        c->alignment = TextAlignment(m_alignment->currentIndex());
        c->wordWrap = m_wordWrap->isChecked();
        c->stretch = m_stretch->isChecked();
        c->linePosition = LinePosition(m_linePosition->currentIndex());
        c->shape = ShapeKind(m_shape->currentIndex());
        c->penWidth = MillimetresToUm(m_penWidth->value());
        c->keepAspectRatio = m_keepAspect->isChecked();
        c->visible = m_visible->isChecked();
    }
    // Emitted after every applied edit. The designer connects it to the canvas refresh.
    emit changed();
}
