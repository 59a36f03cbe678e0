#pragma once
// The backup screen: every base table of the archive database dumped and put into a 7z archive of
// its own in the chosen folder, each archive logged in system_backup_log; the copies that a restore
// set aside are no tables of the archive and are left out.
#include "admin/busy_refusing_form.h"
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/table_dumper.h"
#include "platform/pack/archive_files.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

class DataGrid;

class TBackupMySql_f : public TBusyRefusingForm {
    Q_OBJECT
public:
    explicit TBackupMySql_f(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* patchBackupFileName = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* TotalPg = nullptr;
    QLabel* TableLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;

    Connection MyConnection1{QStringLiteral("MyConnection1")};
    ClientDataSet backup_cds{nullptr, QStringLiteral("backup_cds")};
    qint64 LastUpdateTickcount = 0;

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void cxButton1Click();
    void cxButton2Click();

public:
    void MyDumpBackupProgress(const TableDumpProgress& progress);
    void SevenZip1Addfile(const QString& file, qint64 size);
    void SevenZip1Listfile(const ArchiveEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newOptionSheet();
    QWidget* newBottomPanel();
    void loadHistory();
    // Dumps and archives one table; false when it was not saved.
    bool backupTable(const QString& table, int number, int count, QStringList& tooLong, qint64 limit);
    QString dumpTable(const QString& table, int number, int count, qint64& longest);
    void logArchive(const QString& archive);
};
