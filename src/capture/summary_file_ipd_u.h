#pragma once
// The inpatient import screen: the page files waiting in the work folder with the patient and
// admission each name points to, their rename and delete, and their import into the archive.
#include "capture/ipd_import.h"
#include "core/lookup_box.h"
#include "core/modal_form.h"
#include "core/schema_check_connection.h"
#include "core/zev_dsdmu.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

class MultiPageView;
class WaitStatusGuard;

class Tsummary_file_ipd_f : public TModalForm {
    Q_OBJECT
public:
    // backupRoot: the backup folder setting "patchBackup"; the registered factory takes
    // BackupFolderSetting(). An empty one refuses the import.
    explicit Tsummary_file_ipd_f(QWidget* parent = nullptr, const QString& backupRoot = QString());

    QListWidget* FileListBox1 = nullptr; // hidden: the files of the work folder
    QListWidget* ListBox1 = nullptr;     // the entries; each item's data is its file name
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QLineEdit* ptname = nullptr;
    QLineEdit* hn = nullptr;
    QLineEdit* visit = nullptr;
    LookupBox* visit_type = nullptr; // read-only: ipd_category_id shown as ipd_category_name
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton10 = nullptr;
    MultiPageView* ImageEnMView1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QTimer* Timer1 = nullptr;
    std::unique_ptr<ConnectionSchemaDatabase> MyScript; // on zev_MyConnection
    Query MyQuery_zev;
    ClientDataSet patient_an_cds;
    ClientDataSet category_cds;
    DataSource category_ds{&category_cds};

    int fstype_page = 0;
    QString patchBackup;
    // The seconds the import waits for each server lock of an entry's rows.
    int lockWaitSeconds = IpdRowLockSeconds;

    // Points FileListBox1 at the work folder and reads its page files.
    void ReadFileList();

public slots:
    void FormShow();
    void Timer1Timer();
    void ListBox1Click();
    void N1Click();
    void N2Click();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton9Click();
    void cxButton10Click();
    void ImageEnMView1Resize();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    QWidget* setupHeader();
    void FormCreate();
    void fillCategories();
    void clearHeader();
    QString currentEntry() const;
    QString entryFile(int row) const;
    void importEntries();
    void importEach(IpdImportSetup& setup, std::optional<WaitStatusGuard>& wait, QStringList& outcomes);
    IpdDuplicateChoice askDuplicate(const IpdPatientName& name);
    QStringList categoryIds();
};
