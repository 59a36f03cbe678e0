#pragma once
// The restore screen: the dumps of a 7z backup (or the one dump of a zip backup) replayed into the
// archive database, in-process or by the command-line client, one run at a time for the archive
// database. On opening it puts back the table copies that an unfinished restore left aside, unless
// a restore is running.
#include "admin/busy_refusing_form.h"
#include "admin/dump_restore.h"
#include "admin/kept_tables.h"
#include "platform/db/connection.h"
#include "platform/pack/archive_files.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

class TRestoreMySQL_f : public TBusyRefusingForm {
    Q_OBJECT
public:
    explicit TRestoreMySQL_f(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* BackupFileNameEdit = nullptr;
    QPushButton* Button1 = nullptr;
    QProgressBar* TotalPg = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* StatusLabel = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPlainTextEdit* cxmemo1 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

    Connection MyConnection1{QStringLiteral("MyConnection1")};
    // The folder in which the open dialog starts.
    QString OpenDialogFolder;

public slots:
    void FormShow();
    void Button1Click();
    void cxButton3Click();
    void Button2Click();
    void cxButton4Click();
    void Button3Click();
    void Button4Click();

public:
    // The number of errors written to the memo.
    int DoRestoreDataFromFile(const QString& fn);
    void DoRestoreDatafromZipFile();
    void SevenZip1Listfile(const ArchiveEntry& entry);
    void SevenZip1Extractfile(const QString& entry);
    void SevenZip1PreProgress(qint64 total);
    void SevenZip1Progress(qint64 position, qint64 filePosition);
    void SevenZip1Addfile(const QString& file, qint64 size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newButtonPanel();
    void chooseBackupFile();
    // Copies left aside by an earlier restore that did not finish: each put back where its table is
    // missing, and where it exists when the operator agrees; none while a restore runs.
    void putBackKeptCopies();
    // The lock of a run; null, with the message shown, while another restore runs.
    std::unique_ptr<RestoreRunLock> runLock();
    // Extracts every listed entry into the temporary folder and runs the restore of each row (the file
    // is empty when its entry was not extracted); returns the errors.
    using RowRestore =
        std::function<int(const QTreeWidgetItem& row, const QString& name, const QString& file)>;
    int restoreListed(const RowRestore& each);
    // Extracts the entries of the list's rows into the folder; the file names written.
    QStringList extractListed(const QString& folder);
    RestoreProgress progress();
    void memo(const QString& line) { cxmemo1->appendPlainText(line); }
    void restoreDone(int errors);

    qint64 m_lastEvents = 0;
};
