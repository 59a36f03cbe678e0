/*
 * Builds a vertical bar of groups, each a header tool button above an indented column of flat item
 * buttons. NavBar inserts each group above a trailing stretch so the groups stay packed at the
 * top. It forwards header clicks and item clicks as its own signals, carrying the group or item.
 * The first group added becomes the active one, shown by a bold header. Items take their group's
 * icon size when added and follow later changes to it.
 */
#include "platform/ui/nav_bar.h"

#include <QVBoxLayout>

namespace {
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
} // namespace

NavBarItem::NavBarItem(const QString& name, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setObjectName(name);
    setFlat(true);
    // Item text is left-aligned with small padding, and the item fills the bar's width at a fixed
    // height.
    setStyleSheet(QStringLiteral("text-align: left; padding: 2px 4px;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setIconSize(QSize(kLargeIcon, kLargeIcon));
}

NavBarGroup::NavBarGroup(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_links(new QVBoxLayout) {
    setObjectName(name);
    // The header's name is derived from the group's name, so a group "Reports" has a header
    // "Reports_header".
    m_header->setObjectName(name + QStringLiteral("_header"));
    m_header->setText(caption);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_header);
    m_links->setContentsMargins(8, 0, 4, 4);
    m_links->setSpacing(0);
    layout->addLayout(m_links);
    connect(m_header, &QToolButton::clicked, this, &NavBarGroup::clicked);
}

QString NavBarGroup::caption() const { return m_header->text(); }

NavBarItem* NavBarGroup::addItem(const QString& name, const QString& caption) {
    auto* item = new NavBarItem(name, caption, this);
    // A new item takes the group's current icon size rather than the large default set by
    // NavBarItem.
    const int size = m_smallImages ? kSmallIcon : kLargeIcon;
    item->setIconSize(QSize(size, size));
    m_links->addWidget(item);
    m_items.append(item);
    // The lambda captures the item, so itemClicked tells which button was pressed.
    connect(item, &NavBarItem::clicked, this, [this, item] { emit itemClicked(item); });
    return item;
}

void NavBarGroup::setSmallImages(bool small) {
    m_smallImages = small;
    const int size = small ? kSmallIcon : kLargeIcon;
    for (NavBarItem* item : m_items)
        item->setIconSize(QSize(size, size));
}

void NavBarGroup::setActive(bool active) {
    QFont font = m_header->font();
    font.setBold(active);
    m_header->setFont(font);
}

NavBar::NavBar(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(6);
    m_layout->addStretch();
}

NavBarGroup* NavBar::addGroup(const QString& name, const QString& caption) {
    auto* group = new NavBarGroup(name, caption, this);
    // count() - 1 is the index of the stretch added in the constructor, so each new group goes
    // just above it and after the earlier groups.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    connect(group, &NavBarGroup::clicked, this, [this, group] { emit groupClicked(group); });
    connect(group, &NavBarGroup::itemClicked, this, &NavBar::itemClicked);
    // Only the first group added becomes active; later groups stay inactive until
    // setActiveGroupIndex is called.
    if (m_activeGroup < 0)
        setActiveGroupIndex(0);
    return group;
}

// findChild searches all descendants, so an item is found in any group; the first widget with that
// object name wins.
NavBarItem* NavBar::item(const QString& name) const { return findChild<NavBarItem*>(name); }

void NavBar::setActiveGroupIndex(int index) {
    // An index out of range is ignored, and the previous active group stays.
    if (index < 0 || index >= m_groups.size())
        return;
    m_activeGroup = index;
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups.at(i)->setActive(i == index);
}
