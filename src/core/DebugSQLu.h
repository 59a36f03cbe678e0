#pragma once
// The SQL trace window: every statement the monitor reports while it is open, newest on top, with
// copy to the clipboard, export to "transact.txt" and the replay of such a file.
#include "platform/db/statement_monitor.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMutex>
#include <QTreeWidget>

// Guards AddSQL.
extern QMutex SqlTraceLock;

class TDebugSQLF : public QDialog {
    Q_OBJECT
public:
    explicit TDebugSQLF(QWidget* parent = nullptr);

    QTreeWidget* cxTreeList1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopytoClipboard1 = nullptr;
    QAction* ExporttoFile1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

    // One row on top with the texts of the four columns.
    void AddSQL(const QString& s1, const QString& s2, const QString& s3, const QString& s4);

    // The font colour of a cell by its text: DELETE red, UPDATE blue, INSERT green, LOCK purple.
    static std::optional<QColor> cxTreeList1Column3CustomDrawCell(const QString& text);

public slots:
    void CopytoClipboard1Click();
    void ExporttoFile1Click();
    void RunTrace1Click();
    // Frees the window once it is closed.
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    // One pass of the replay over the lines; false when Escape was held.
    bool replayPass(const QStringList& lines);
};

// The trace step of the monitor: a row in the open trace window, none for a statement that names
// " `replicate_log` ".
void ZSQLMonitorTrace(const MonitorEvent& event);

// Whether the Escape key is held down; the replay's test replaces it. Without one the replay watches
// the key's presses and releases itself.
using KeyHeldProbe = std::function<bool()>;
void SetEscapeHeldProbe(KeyHeldProbe probe);
