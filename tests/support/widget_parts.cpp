/*
 * Drives widgets in tests through synthetic mouse, key and context menu events and finds the parts
 * of item views that tests click. sendEvent delivers each event to its handler before the call
 * returns.
 */
#include "tests/support/widget_parts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

void sendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The left button goes on a press or release and none on a move; buttons is the held state,
    // such as none after a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    // Key_unknown carrying text sends the whole string as one key event, which replaces the
    // selected text.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

QPoint CheckBoxCentre(const QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    // The indicator's place depends on the style and the item rectangle, so the option is built as
    // the view would paint the cell.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.widget = &view;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

void DoubleClick(QWidget* target, QPoint at) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// An editor that was closed waits for its deferred deletion, hidden.
QLineEdit* OpenCellEditor(const QAbstractItemView& view) {
    for (QLineEdit* editor : view.viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

bool ChooseFromContextMenu(QWidget& target, QPoint at, QAction* item) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target.mapToGlobal(at));
    QApplication::sendEvent(&target, &request);
    // A menu that the handler shows with popup() is the active popup once sendEvent returns.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A menu without the item, or with it disabled, is closed so it does not catch later input.
    if (!menu || !menu->actions().contains(item) || !item->isEnabled()) {
        if (menu)
            menu->close();
        return false;
    }
    // Clicks the centre of the item's area inside the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}
