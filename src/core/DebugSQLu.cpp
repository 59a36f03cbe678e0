/*
 * Keeps a live log of the SQL statements reported by the statement monitor and can replay a saved
 * log against the data module. ZSQLMonitorTrace adds a row through AddSQL whenever a TDebugSQLF
 * window is open, with the newest row first. The context menu copies the selected rows, or exports
 * every SQL text to transact.txt in the temp folder, oldest first and one statement per line, in
 * tis620. RunTrace1Click reads such a file and repeats replayPass over it until Escape is held,
 * and each pass clears the log first. Escape comes from a probe set by SetEscapeHeldProbe, or else
 * from a key filter that exists only during the replay.
 */
#include "core/DebugSQLu.h"

#include "core/data_routines.h"
#include "core/zev_dsdmu.h"
#include "platform/db/charset_codec.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"
#include "platform/os/clock.h"
#include "platform/os/date_format.h"
#include "platform/os/number_format.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_screens.h"
#include "platform/ui/open_forms.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QThread>
#include <QVBoxLayout>

QMutex SqlTraceLock;

namespace {

// Index of the SQL Text column among the four set up in setupUi; the delegate, the export and the
// column width all use it.
constexpr int kSqlTextColumn = 3;
// Empty until SetEscapeHeldProbe stores a function; while it is empty, escapeHeld falls back to
// g_escapeWatch.
KeyHeldProbe g_escapeHeld;

// Only the "SQL Text" column takes edits.
class SqlTextOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning nullptr gives no editor, so a double-click or the edit key opens an editor only in
    // column 3, even though AddSQL marks whole rows editable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        return index.column() == kSqlTextColumn ? QStyledItemDelegate::createEditor(parent, option, index)
                                                : nullptr;
    }
};

// Escape held down while the replay runs: pressed and not yet released. The press stops the replay
// and does not close the window.
class EscapeKeyWatch : public QObject {
public:
    // Installs itself on the application object, so it sees key events for every widget while it
    // exists; RunTrace1Click keeps one on its stack only for the replay.
    EscapeKeyWatch() { qApp->installEventFilter(this); }
    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        if (press || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                // Auto-repeated presses are still swallowed but leave the state alone, so only the
                // real press sets m_held and only the real release clears it.
                if (!key->isAutoRepeat())
                    m_held = press;
                // Every Escape press and release is consumed here, which keeps the dialog from
                // handling Escape itself while the replay runs.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_held = false;
};

// Points at the stack object in RunTrace1Click during a replay; its scope guard resets it to
// nullptr on every exit.
EscapeKeyWatch* g_escapeWatch = nullptr;

// A probe set through SetEscapeHeldProbe wins; otherwise the live watch answers, and with neither
// the result is false.
bool escapeHeld() {
    if (g_escapeHeld)
        return g_escapeHeld();
    return g_escapeWatch && g_escapeWatch->held();
}

// The caller passes an already trimmed line; the test is a case-insensitive prefix match, so
// 'select 1' passes while 'LOCK TABLES' does not.
bool isReplayedStatement(const QString& line) {
    const QString upper = line.toUpper();
    return upper.startsWith(QStringLiteral("SELECT")) || upper.startsWith(QStringLiteral("INSERT")) ||
           upper.startsWith(QStringLiteral("UPDATE")) || upper.startsWith(QStringLiteral("DELETE"));
}

} // namespace

void SetEscapeHeldProbe(KeyHeldProbe probe) { g_escapeHeld = std::move(probe); }

// Qt::Window makes the dialog a top-level window of its own even when it has a parent.
TDebugSQLF::TDebugSQLF(QWidget* parent) : QDialog(parent, Qt::Window) { setupUi(); }

void TDebugSQLF::setupUi() {
    setObjectName(QStringLiteral("DebugSQLF"));
    setWindowTitle(QStringLiteral("DebugSQLF"));
    resize(900, 500);
    cxTreeList1 = new QTreeWidget(this);
    cxTreeList1->setObjectName(QStringLiteral("cxTreeList1"));
    cxTreeList1->setColumnCount(4);
    cxTreeList1->setHeaderLabels({QStringLiteral("Date Time"), QStringLiteral("Type"),
                                  QStringLiteral("Exec Time"), QStringLiteral("SQL Text")});
    cxTreeList1->setRootIsDecorated(false);
    cxTreeList1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxTreeList1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    cxTreeList1->setItemDelegate(new SqlTextOnly(cxTreeList1));
    // The first three columns get 100 pixels; the SQL text column starts at 600 and, as the last
    // section, stretches with the window.
    for (int column = 0; column < 3; ++column)
        cxTreeList1->setColumnWidth(column, 100);
    cxTreeList1->setColumnWidth(kSqlTextColumn, 600);
    cxTreeList1->header()->setStretchLastSection(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CopytoClipboard1 = PopupMenu1->addAction(QStringLiteral("Copy to Clipboard"));
    CopytoClipboard1->setObjectName(QStringLiteral("CopytoClipboard1"));
    PopupMenu1->addSeparator();
    ExporttoFile1 = PopupMenu1->addAction(QStringLiteral("Export to File"));
    ExporttoFile1->setObjectName(QStringLiteral("ExporttoFile1"));
    connect(CopytoClipboard1, &QAction::triggered, this,
            [this] { GuardHandler([this] { CopytoClipboard1Click(); }); });
    connect(ExporttoFile1, &QAction::triggered, this,
            [this] { GuardHandler([this] { ExporttoFile1Click(); }); });
    // The custom policy sends right-clicks to the lambda below, which opens PopupMenu1 at the
    // click point mapped from viewport to screen coordinates.
    cxTreeList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxTreeList1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxTreeList1->viewport()->mapToGlobal(at)); });
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setDefaultSuffix(QStringLiteral("txt"));
    // ExistingFile makes the dialog accept only a file that already exists, which RunTrace1Click
    // then reads.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    (new QVBoxLayout(this))->addWidget(cxTreeList1);
}

void TDebugSQLF::AddSQL(const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
    const QMutexLocker lock(&SqlTraceLock);
    auto* node = new QTreeWidgetItem({s1, s2, s3, s4});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // Inserting at index 0 keeps the newest statement on top; the export relies on this order to
    // write the oldest statement first.
    cxTreeList1->insertTopLevelItem(0, node);
}

// Trims and uppercases before the prefix tests, so '  update t set x=1' gives blue; text matching
// none of the four prefixes gives nullopt.
std::optional<QColor> TDebugSQLF::cxTreeList1Column3CustomDrawCell(const QString& text) {
    const QString upper = text.trimmed().toUpper();
    if (upper.startsWith(QStringLiteral("DELETE")))
        return QColor(Qt::red);
    if (upper.startsWith(QStringLiteral("UPDATE")))
        return QColor(Qt::blue);
    if (upper.startsWith(QStringLiteral("INSERT")))
        return QColor(Qt::green);
    if (upper.startsWith(QStringLiteral("LOCK")))
        return QColor(128, 0, 128);
    return std::nullopt;
}

void TDebugSQLF::CopytoClipboard1Click() {
    // Nothing is copied unless some row is current, even when rows are selected.
    if (!cxTreeList1->currentItem())
        return;
    QStringList lines;
    // Walks the rows in display order, newest first, and takes only the selected ones; each row
    // becomes its four cells joined by tabs, and the rows are joined by single line feeds.
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = cxTreeList1->topLevelItem(i);
        if (!node->isSelected())
            continue;
        QStringList cells;
        for (int column = 0; column < node->columnCount(); ++column)
            cells.append(node->text(column));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TDebugSQLF::ExporttoFile1Click() {
    // An empty log writes no file and shows no message.
    if (cxTreeList1->topLevelItemCount() == 0)
        return;
    QStringList lines;
    for (int i = 0; i < cxTreeList1->topLevelItemCount(); ++i) {
        QString text = cxTreeList1->topLevelItem(i)->text(kSqlTextColumn);
        // Line breaks are removed so that each statement fits on one line, which is how
        // RunTrace1Click splits the file back into statements.
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
        // Prepending reverses the newest-first display: rows C, B, A from top to bottom are
        // written as A, B, C.
        lines.prepend(text);
    }
    const QString file = GetTempFolder() + QStringLiteral("transact.txt");
    // The lines are joined with CRLF, get a final CRLF, and are encoded as tis620, the same codec
    // that RunTrace1Click decodes with.
    WriteFileAtomically(file,
                        CharsetCodec::ForName(QStringLiteral("tis620")).encode(lines.join("\r\n") + "\r\n"));
    ShowMessage("Save to " + GetTempFolder() + QStringLiteral("transact.txt"));
}

bool TDebugSQLF::replayPass(const QStringList& lines) {
    cxTreeList1->clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // The data set is closed for every line, blank and skipped lines included, before any new
        // request.
        ClientDataSet& fcds = DataModule().fcds;
        fcds.Close();
        if (!line.isEmpty() && isReplayedStatement(line)) {
            // The title shows the zero-based index of the running line as progress.
            setWindowTitle(QString::number(i));
            try {
                // Errors derived from std::exception are swallowed, so one failing statement does
                // not stop the replay.
                fcds.DataRequest(line);
                fcds.Open();
            } catch (const std::exception&) {
            }
        }
        // The 50 ms pause and processEvents run after every line, so the window repaints and key
        // events reach the Escape watch; a 200-line file takes at least 10 seconds per pass.
        QThread::msleep(50);
        QCoreApplication::processEvents();
        if (escapeHeld())
            return false;
    }
    return true;
}

void TDebugSQLF::RunTrace1Click() {
    // Cancelling the open dialog, or getting no file back, ends the call quietly.
    if (ExecModal(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    QFile file(OpenDialog1->selectedFiles().front());
    // An unreadable file throws std::runtime_error carrying the file name and Qt's error text, and
    // nothing is replayed.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("อ่านไฟล์ไม่ได้ %1: %2").arg(file.fileName(), file.errorString()).toStdString());
    // The lines of the file; a line break at its end starts no line.
    QStringList lines =
        CharsetCodec::ForName(QStringLiteral("tis620")).decode(file.readAll()).split(QLatin1Char('\n'));
    // split always yields at least one element, so last() is valid. For 'A\r\nB\r\n' the parts are
    // 'A\r', 'B\r' and '', and only the empty one is dropped here; trimmed() in replayPass later
    // strips the '\r'.
    if (lines.last().isEmpty())
        lines.removeLast();
    EscapeKeyWatch watch;
    g_escapeWatch = &watch;
    // Clears the global pointer on return or throw, so escapeHeld never reaches the destroyed
    // watch.
    const auto forget = qScopeGuard([] { g_escapeWatch = nullptr; });
    // Passes repeat until Escape is held. A held key either ends a pass at once or is caught
    // between passes after the extra processEvents.
    do {
        if (!replayPass(lines))
            return;
        QCoreApplication::processEvents();
    } while (!escapeHeld());
}

// deleteLater defers the deletion until control returns to the event loop, so the object stays
// valid for the rest of the current handler.
void TDebugSQLF::FormClose() { deleteLater(); }

void TDebugSQLF::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    FormClose();
}

void ZSQLMonitorTrace(const MonitorEvent& event) {
    // When no trace window is open, the event is dropped.
    auto* window = FindOpenForm<TDebugSQLF>();
    if (!window)
        return;
    // The tick is read before the replicate_log filter, so the exec time runs from
    // LastDataRequestTick to this call.
    const qint64 tick = CurrentTickCount();
    if (event.message.contains(QStringLiteral(" `replicate_log` ")))
        return;
    // Exec time is the tick difference, formatted as a whole number with the current regional
    // settings; the type column is always 'SQL'.
    window->AddSQL(FormatDateTime(QStringLiteral("eemmdd hh:nn:ss.zzz"), ClockNow()), QStringLiteral("SQL"),
                   FormatCurrencyWhole(tick - LastDataRequestTick, CurrentRegionalSettings()), event.message);
}
