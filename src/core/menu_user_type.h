#pragma once
// The main menu's item visibility by user type.
#include <QList>
#include <QString>

#include <optional>

struct MenuItemVisibility {
    QString item; // component name of the menu item
    bool visible;
};

// The visibility changes for the user type: the items that type 1, 2 or 3 sets, then the items that
// every type hides. nullopt when the type is not a whole number.
std::optional<QList<MenuItemVisibility>> UserTypeMenuVisibility(const QString& userTypeId);

// The standard text of a failed whole-number conversion: "'x' is not a valid integer value".
QString InvalidIntegerMessage(const QString& text);
