/*
 * A QStatusBar holding one sunken label per given width, with the size grip turned off. Setting a
 * panel's text refits that panel to the larger of its base width and the label's size hint. A font
 * change refits every panel, because the hints change with the font.
 */
#include "platform/ui/status_panels.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QStatusBar(parent), m_widths(widths) {
    setSizeGripEnabled(false);
    for (const int width : widths) {
        auto* label = new QLabel(this);
        // Each panel starts at its base width; fitPanel only widens it beyond that.
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels.append(label);
    }
}

QString StatusPanels::panelText(int index) const { return m_panels.at(index)->text(); }

void StatusPanels::setPanelText(int index, const QString& text) {
    m_panels.at(index)->setText(text);
    fitPanel(index);
}

void StatusPanels::fitPanel(int index) {
    QLabel* label = m_panels.at(index);
    // QLabel keeps the hint of its last text when the text is emptied.
    const int needed = label->text().isEmpty() ? 0 : label->sizeHint().width();
    // With a base width of 50 and text needing 72 pixels, the panel becomes 72 wide; emptying the
    // text brings it back to 50.
    label->setFixedWidth(std::max(m_widths.at(index), needed));
}

void StatusPanels::changeEvent(QEvent* event) {
    QStatusBar::changeEvent(event);
    // Only font changes refit; other change events go to the base class alone.
    if (event->type() == QEvent::FontChange)
        for (int i = 0; i < m_panels.size(); ++i)
            fitPanel(i);
}
