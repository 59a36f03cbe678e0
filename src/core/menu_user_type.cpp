/*
 * Turns a user type id into a list of menu item visibility changes, taken from a fixed table per
 * type and a list that every type hides.
 */
#include "core/menu_user_type.h"

namespace {

// V visible, H hidden, S unchanged; columns: types 1, 2 and 3.
struct TypeRow {
    const char* item;
    char byType[3];
};

constexpr TypeRow kByType[] = {
    {"dxNavBar1Item_import_opd", {'V', 'V', 'S'}}, {"dxNavBar1Item_view_opd", {'V', 'V', 'S'}},
    {"dxNavBar1Item_import_ipd", {'S', 'S', 'H'}}, {"dxNavBar1Item2", {'V', 'H', 'H'}},
    {"dxNavBar1Item6", {'V', 'H', 'H'}},           {"dxNavBar1Item7", {'V', 'H', 'H'}},
    {"dxNavBar1Item8", {'V', 'V', 'H'}},           {"dxNavBar1Item13", {'V', 'V', 'V'}},
};

constexpr const char* kAlwaysHidden[] = {
    "dxNavBar1Item3",  "dxNavBar1Item4",  "dxNavBar1Item5",  "dxNavBar1Item10",
    "dxNavBar1Item11", "dxNavBar1Item12", "dxNavBar1Item17", "dxNavBar1Item18",
};

} // namespace

std::optional<QList<MenuItemVisibility>> UserTypeMenuVisibility(const QString& userTypeId) {
    bool ok = false;
    const int type = userTypeId.toInt(&ok, 10);
    // QString::toInt accepts spaces around the number, so this comparison turns " 2" into nullopt
    // as well.
    if (!ok || userTypeId.trimmed() != userTypeId)
        return std::nullopt;
    QList<MenuItemVisibility> changes;
    // Types outside 1 to 3, such as 0, get only the always-hidden items.
    if (type >= 1 && type <= 3) {
        for (const TypeRow& row : kByType) {
            const char state = row.byType[type - 1];
            if (state != 'S')
                changes.append({QString::fromLatin1(row.item), state == 'V'});
        }
    }
    // These come last, so applying the list in order leaves them hidden.
    for (const char* item : kAlwaysHidden)
        changes.append({QString::fromLatin1(item), false});
    return changes;
}

QString InvalidIntegerMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}
