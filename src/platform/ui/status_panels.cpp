#include "platform/ui/status_panels.h"

#include <QLabel>

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (const int width : widths) {
        auto* label = new QLabel(this);
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels.append(label);
    }
}

QString StatusPanels::panelText(int index) const { return m_panels.at(index)->text(); }

void StatusPanels::setPanelText(int index, const QString& text) { m_panels.at(index)->setText(text); }
