#pragma once
// A navigation bar: groups with a header, each holding item links. Items are buttons named by their
// component name; hidden items take no room, disabled ones cannot be clicked.
#include <QList>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class QVBoxLayout;

class NavBarItem : public QPushButton {
    Q_OBJECT
public:
    NavBarItem(const QString& name, const QString& caption, QWidget* parent);
};

class NavBarGroup : public QWidget {
    Q_OBJECT
public:
    NavBarGroup(const QString& name, const QString& caption, QWidget* parent);

    QString caption() const;
    QAbstractButton* header() const { return m_header; }
    NavBarItem* addItem(const QString& name, const QString& caption);
    const QList<NavBarItem*>& items() const { return m_items; }

    bool smallImages() const { return m_smallImages; }
    void setSmallImages(bool small);
    void setActive(bool active);

signals:
    void clicked();
    void itemClicked(NavBarItem* item);

private:
    QToolButton* m_header;
    QVBoxLayout* m_links;
    QList<NavBarItem*> m_items;
    bool m_smallImages = false;
};

class NavBar : public QWidget {
    Q_OBJECT
public:
    explicit NavBar(QWidget* parent = nullptr);

    NavBarGroup* addGroup(const QString& name, const QString& caption);
    const QList<NavBarGroup*>& groups() const { return m_groups; }
    // The item of that component name in any group, or nullptr.
    NavBarItem* item(const QString& name) const;

    int activeGroupIndex() const { return m_activeGroup; }
    void setActiveGroupIndex(int index);

signals:
    void groupClicked(NavBarGroup* group);
    void itemClicked(NavBarItem* item);

private:
    QVBoxLayout* m_layout;
    QList<NavBarGroup*> m_groups;
    int m_activeGroup = -1;
};
