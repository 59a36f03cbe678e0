/*
 * Draws a combo box whose label is the current text, shortened in the middle to fit the edit
 * field. The box's size follows a minimum content length instead of its items. The tool tip
 * follows every change of the current text, so the full text can still be read.
 */
#include "platform/ui/eliding_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

ElidingComboBox::ElidingComboBox(QWidget* parent, int minimumCharacters) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(minimumCharacters);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
}

QRect ElidingComboBox::textRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString ElidingComboBox::shownText() const {
    // Two pixels are taken off the edit field's width as a margin. A text that already fits comes
    // back unchanged.
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, textRect().width() - 2);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn from the unchanged option; only the label gets the elided
    // text.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
