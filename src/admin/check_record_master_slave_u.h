#pragma once
// The master/replica check: every table of the archive counted on both sides, and the tables and
// rows the replica lacks copied to it.
#include "admin/busy_refusing_form.h"
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

struct CellColors {
    QColor background;
    std::optional<QColor> text;
};

class Tcheck_record_master_slave_f : public TBusyRefusingForm {
    Q_OBJECT
    // The replica, handed over by the opener.
    Q_PROPERTY(QString slaveHost READ slaveHost WRITE setSlaveHost)
    Q_PROPERTY(QString slaveUser READ slaveUser WRITE setSlaveUser)
    Q_PROPERTY(QString slavePassword READ slavePassword WRITE setSlavePassword)
    Q_PROPERTY(QString slaveDatabase READ slaveDatabase WRITE setSlaveDatabase)
    Q_PROPERTY(int slavePort READ slavePort WRITE setSlavePort)
    Q_PROPERTY(QString slaveCharset READ slaveCharset WRITE setSlaveCharset)
    Q_PROPERTY(bool slaveUnicode READ slaveUnicode WRITE setSlaveUnicode)
public:
    explicit Tcheck_record_master_slave_f(QWidget* parent = nullptr);

    QLabel* JvNavPanelHeader1 = nullptr;
    QPushButton* cxButton1 = nullptr; // start the check
    QPushButton* cxButton2 = nullptr; // stop
    QPushButton* cxButton3 = nullptr; // choose all
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* ftp_bt = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Excel1 = nullptr;
    QAction* SlaveAppendignoreduplicate1 = nullptr;
    QAction* SlaveAppendignoreduplicate2 = nullptr;

    Connection MyConnection_slave{QStringLiteral("MyConnection_slave"), false};
    Query MyQuery_master;
    Query MyQuery_slave;
    ClientDataSet table_list_cds{nullptr, QStringLiteral("table_list_cds")};
    bool stop_process = false;

    QString slaveHost() const { return MyConnection_slave.HostName; }
    void setSlaveHost(const QString& v) { MyConnection_slave.HostName = v; }
    QString slaveUser() const { return MyConnection_slave.User; }
    void setSlaveUser(const QString& v) { MyConnection_slave.User = v; }
    QString slavePassword() const { return MyConnection_slave.Password; }
    void setSlavePassword(const QString& v) { MyConnection_slave.Password = v; }
    QString slaveDatabase() const { return MyConnection_slave.Database; }
    void setSlaveDatabase(const QString& v) { MyConnection_slave.Database = v; }
    int slavePort() const { return MyConnection_slave.Port; }
    void setSlavePort(int v) { MyConnection_slave.Port = v; }
    QString slaveCharset() const;
    void setSlaveCharset(const QString& v);
    bool slaveUnicode() const;
    void setSlaveUnicode(bool v);

    // The row's number from 1, the maximum of its progress bar (its master_count), and whether it takes
    // the focus (every row does).
    QString cxGrid1DBTableView1Column2GetDataText(int row) const;
    int cxGrid1DBTableView1pgGetProperties(int row) const;
    bool cxGrid1DBTableView1CanFocusRecord(int row) const;
    // The colours of the status and note cells of a row.
    CellColors cxGrid1DBTableView1backup_sqlCustomDrawCell(int row) const;
    CellColors cxGrid1DBTableView1Column1CustomDrawCell(int row) const;
    // The text of the list's progress cell.
    static QString ListView1CustomDrawSubItem(double percent);

public slots:
    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void ftp_btClick();
    void SlaveAppendignoreduplicate1Click();
    void SlaveAppendignoreduplicate2Click();
    void Excel1Click();
    // Writes the edited value into the column of every row in rows.
    void cxGrid1DBTableView1EditValueChanged(int column, const QList<int>& rows);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* newTopPanel();
    void setupGrid();
    void setupMenu();
    void setupStatusTab();
    qint64 masterCountAt(int row) const;
    Connection& slave();
    Connection& master();
    // Counts the current row again after a transfer.
    void recountCurrentRow();
    // Creates the current row's table on the replica when it lacks it; a refusal shows in a box.
    void createWhenMissing();
    // Appends the master's rows of the current row's table; the refusals land in its note, and the
    // table with what still differs on the replica joins differingTables.
    void appendCurrentRow(bool eventsBeforeQuery, QStringList& differingTables);
    void showTransferEnd(const QStringList& differingTables);
};
