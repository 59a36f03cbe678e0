#pragma once
// Scope guards of the screens' long work.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Disables the widgets (a whole screen, or the parts of it that must not be used meanwhile) for the
// scope of a long action, so that a click meanwhile is dropped and nothing re-enters. The controls in
// `except` (a Stop) stay usable, also inside a disabled screen. A control that was disabled before
// stays disabled afterwards; restoreAs sets the state a control ends in instead.
class ScreenBusy {
public:
    explicit ScreenBusy(QWidget* screen) : ScreenBusy(QList<QWidget*>{screen}) {}
    explicit ScreenBusy(const QList<QWidget*>& widgets, const QList<QWidget*>& except = {});
    ~ScreenBusy();
    ScreenBusy(const ScreenBusy&) = delete;
    ScreenBusy& operator=(const ScreenBusy&) = delete;

    void restoreAs(QWidget* widget, bool enabled);

    // Whether a guard holds the screen or a part of it, so that closing it now would end a running loop.
    static bool IsBusy(const QWidget& screen);

private:
    struct EndState {
        QPointer<QWidget> widget;
        bool enabled;
    };

    void disable(QWidget* widget, const QList<QWidget*>& except);
    bool holds(const QWidget& screen) const;

    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QWidget>> m_disabled;
    QList<EndState> m_endStates;
};

// Removes a work file when the scope ends, on every path.
class RemoveWhenDone {
public:
    explicit RemoveWhenDone(QString path) : m_path(std::move(path)) {}
    ~RemoveWhenDone();
    RemoveWhenDone(const RemoveWhenDone&) = delete;
    RemoveWhenDone& operator=(const RemoveWhenDone&) = delete;

private:
    QString m_path;
};
