#pragma once
// A status bar of text panels, left to right, each at least its given width and wider when its text needs it.
#include <QList>
#include <QStatusBar>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    StatusPanels(const QList<int>& widths, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QLabel* panel(int index) const { return m_panels.at(index); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitPanel(int index);

    QList<int> m_widths;
    QList<QLabel*> m_panels;
};
