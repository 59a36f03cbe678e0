#pragma once
// The please-wait box shown during long work, and the guard that shows it for one scope.
#include <QLabel>
#include <QWidget>
#include <memory>

class TWaitStatusForm : public QWidget {
    Q_OBJECT
public:
    explicit TWaitStatusForm(QWidget* parent = nullptr);

    QWidget* Animate1 = nullptr; // plays from its first frame each time the box shows
    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
};

// Shows the please-wait box, painted, before the long work of its scope starts, and closes it when the
// scope ends, also when an exception passes. Pending input is not processed meanwhile.
class WaitStatusGuard {
public:
    WaitStatusGuard();
    ~WaitStatusGuard();
    WaitStatusGuard(const WaitStatusGuard&) = delete;
    WaitStatusGuard& operator=(const WaitStatusGuard&) = delete;

    TWaitStatusForm& form() { return *m_form; }

private:
    std::unique_ptr<TWaitStatusForm> m_form;
};
