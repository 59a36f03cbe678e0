#pragma once
// The replication screen: the list of replica servers (replicate_slave), the statement log table,
// the initial imports and the one-table resync to the chosen replica, and the master/replica check.
#include "admin/busy_refusing_form.h"
#include "admin/replica_list.h"
#include "core/zev_dsdmu.h"
#include "platform/db/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/provider.h"
#include "platform/ui/data_grid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>

class TReplication_F : public TBusyRefusingForm {
    Q_OBJECT
public:
    explicit TReplication_F(QWidget* parent = nullptr);

    QLabel* JvNavPanelHeader1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QPlainTextEdit* cxMemo1 = nullptr;
    QProgressBar* pg = nullptr;
    QSplitter* cxSplitter1 = nullptr;
    QPushButton* Button4 = nullptr;   // Save
    QPushButton* cxButton1 = nullptr; // closes the screen
    QMenu* PopupMenu2 = nullptr;
    QAction* InitialImport1 = nullptr;
    QAction* InitialImportmysqldumpexe1 = nullptr;
    QAction* Resynctable1 = nullptr;
    QAction* Removeslave1 = nullptr;
    QAction* CheckRecordMasterSlave1 = nullptr;

    ClientDataSet replcds{nullptr, QStringLiteral("replcds")};
    DataSource replds{&replcds};
    Provider DataSetProvider1{QStringLiteral("DataSetProvider1")};
    Connection MyConnection_slave{QStringLiteral("MyConnection_slave"), false};

    // The text chosen from the lines in the pick-list dialog; empty unless OK.
    static QString PickFromList(const QStringList& lines);

    // Hands a client data request to the data module's handler; replcds never sends one.
    DbValue DataSetProvider1DataRequest(Provider& sender, const DbValue& request);

public slots:
    void FormShow();
    void Button4Click();
    void ReCreatereplicatelogtable1Click();
    void InitialImport1Click();
    void InitialImportmysqldumpexe1Click();
    void Resynctable1Click();
    void Removeslave1Click();
    void CheckRecordMasterSlave1Click();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void setupGrid();
    void setupMenu();
    // Throws "Invalid slave data" when the list is empty.
    void requireReplica() const;
    bool confirm(const QString& text) const;
    // The current replica once the operator confirms the import to it.
    std::optional<ReplicaRow> confirmedImport();
    void memoLine(const QString& line);
    // MyConnection_slave on the replica: port 3306, tis620.
    void connectReplica(const ReplicaRow& replica);
    void startProgress(int tables);
    // The tables an initial import copies, the progress set for them; the memo names the copies the
    // archive keeps aside, which stay there.
    QStringList startImport(const QStringList& archiveTables);
    void stepProgress();
    // Runs the body with every command disabled.
    void runBusy(const std::function<void()>& body);
};
