#pragma once
// Scope guards of the capture screens' long work.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>

// Disables the widgets (a whole screen, or the parts of it that must not be used meanwhile) for the
// scope of a long action, so that a click meanwhile is dropped and nothing re-enters. Widgets that
// were disabled already stay disabled afterwards.
class ScreenBusy {
public:
    explicit ScreenBusy(QWidget* screen) : ScreenBusy({screen}) {}
    explicit ScreenBusy(std::initializer_list<QWidget*> widgets);
    ~ScreenBusy();
    ScreenBusy(const ScreenBusy&) = delete;
    ScreenBusy& operator=(const ScreenBusy&) = delete;

private:
    QList<QPointer<QWidget>> m_disabled;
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
