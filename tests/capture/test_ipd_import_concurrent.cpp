// Workstations importing through their own import screens into one archive at the same moment: each is
// a process of its own (ipd_import_child), all released together by a server lock that the test holds.
#include "tests/capture/ipd_import_fixture.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/qstring_print.h"
#include "tests/support/test_env.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Pairs = 3;    // pairs of workstations; the two of a pair hold pages of the same admissions
constexpr int Patients = 4; // every pair files one admission of each patient
const QString Category = QStringLiteral("01");

struct Admission {
    QString an;
    QString hn;
    QString dchdate;
};

// The admission of the pair and patient; the patients' admissions fall in two discharge months.
Admission admissionOf(int pair, int patient) {
    return {QStringLiteral("680") + QString::number(pair) + QStringLiteral("0000") + QString::number(patient),
            QStringLiteral("3000") + QString::number(patient),
            patient % 2 ? QStringLiteral("2024-04-15") : QStringLiteral("2024-03-15")};
}

struct Workstation {
    QString home;
    QString files; // the waiting files it starts with
    std::unique_ptr<QProcess> process;
    QStringList boxes;     // every line of its message boxes
    QStringList questions; // the patient of each duplicate question
    QStringList waiting;   // the files still waiting at its end
};

QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class IpdImportConcurrent : public IpdImportTest {
protected:
    // Starts the workstation's import screen; it imports once the barrier lock is free.
    void start(Workstation& w, const QString& barrier) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), w.home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), w.home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), w.home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), w.home + QStringLiteral("/.local/state"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), w.home + QStringLiteral("/.cache"));
        w.process = std::make_unique<QProcess>();
        w.process->setProcessEnvironment(env);
        w.process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/ipd_import_child"));
        w.process->setArguments(
            {archiveDatabase, hisDatabase, w.files, w.home + QStringLiteral("/backup"), barrier});
        w.process->start();
    }

    void collect(Workstation& w, QDeadlineTimer deadline) {
        ASSERT_TRUE(w.process->waitForFinished(int(deadline.remainingTime()))) << w.home.toStdString();
        EXPECT_EQ(w.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w.process->exitCode(), 0) << w.process->readAllStandardError().toStdString();
        for (const QString& line : QString::fromUtf8(w.process->readAllStandardOutput()).split('\n')) {
            if (line.startsWith(QStringLiteral("box\t")))
                w.boxes.append(line.mid(4));
            else if (line.startsWith(QStringLiteral("question\t")))
                w.questions.append(line.mid(9));
            else if (line.startsWith(QStringLiteral("waiting\t")))
                w.waiting.append(line.mid(8));
            else if (!line.isEmpty())
                ADD_FAILURE() << w.home.toStdString() << ": " << line.toStdString();
        }
    }

    // Sessions of the server waiting in GET_LOCK for the barrier.
    int waitingAtBarrier(const QString& barrier) {
        return archiveValue("select count(*) from information_schema.processlist where info like "
                            "'select get_lock(''" +
                            barrier + "''%' and id <> connection_id()")
            .toInt();
    }
};

// Every admission filed at the same moment by the two workstations of its pair, while the other pairs
// file other admissions of the same patients: one zev_patient row per HN, one zev_visit_ipd row per
// admission, category and discharge date, one document row per admission and category holding the pages
// of one of the two files, and exactly one duplicate question per admission, answered with "replace".
TEST_F(IpdImportConcurrent, AdmissionsFiledByTwoWorkstationsAtOnceAreStoredOnce) {
    addCategory(Category, QStringLiteral("ทั่วไป"));
    std::map<QString, QStringList> fileDigests; // the pages each admission was imported with
    std::vector<Workstation> workstations;
    for (int pair = 0; pair < Pairs; ++pair) {
        for (int patient = 0; patient < Patients; ++patient) {
            const Admission a = admissionOf(pair, patient);
            addAdmission({a.an, a.hn, a.dchdate});
        }
        for (int side = 0; side < 2; ++side) {
            Workstation w;
            w.home = TestHome() + QStringLiteral("/ws%1%2").arg(pair).arg(side);
            w.files = w.home + QStringLiteral("/files");
            QDir().mkpath(w.files);
            for (int patient = 0; patient < Patients; ++patient) {
                const Admission a = admissionOf(pair, patient);
                const QByteArray pages = writePageFile(w.files + '/' + a.an + 'x' + Category + ".tif",
                                                       {40 + 100 * side, 20 * patient + 10});
                fileDigests[a.an].append(md5(pages));
            }
            workstations.push_back(std::move(w));
        }
    }

    const QString barrier =
        QStringLiteral("quoralis_test_barrier_%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(archiveValue("select get_lock('" + barrier + "', 0)").toInt(), 1);
    for (Workstation& w : workstations)
        start(w, barrier);
    QDeadlineTimer ready(60000);
    while (waitingAtBarrier(barrier) < int(workstations.size()) && !ready.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(waitingAtBarrier(barrier), int(workstations.size()));
    archiveValue("select release_lock('" + barrier + "')");
    const QDeadlineTimer deadline(60000);
    for (Workstation& w : workstations)
        collect(w, deadline);

    EXPECT_EQ(
        ClientRows("primary", archiveDatabase, "select hn, count(*) from zev_patient group by hn order by hn")
            .join(' '),
        QStringLiteral("30000|1 30001|1 30002|1 30003|1"));
    QStringList visits;
    QStringList documents;
    for (int pair = 0; pair < Pairs; ++pair) {
        for (int patient = 0; patient < Patients; ++patient) {
            const Admission a = admissionOf(pair, patient);
            visits.append(a.hn + '|' + a.an + '|' + Category + "|1");
            documents.append(a.an + '|' + Category + "|1");
        }
    }
    visits.sort();
    EXPECT_EQ(ClientRows("primary", archiveDatabase,
                         "select hn, an, category_id, count(*) from zev_visit_ipd "
                         "group by hn, an, category_id, dchdate order by hn, an")
                  .join(' '),
              visits.join(' '));
    QStringList stored;
    for (const QString& table : {QStringLiteral("zev_ipd_2024_03"), QStringLiteral("zev_ipd_2024_04")}) {
        stored += ClientRows("primary", archiveDatabase,
                             "select an, category_id, count(*) from " + table + " group by an, category_id");
        for (const QString& row :
             ClientRows("primary", archiveDatabase, "select an, md5(image) from " + table)) {
            const QString an = row.section('|', 0, 0);
            EXPECT_TRUE(fileDigests[an].contains(row.section('|', 1))) << row.toStdString();
        }
    }
    stored.sort();
    documents.sort();
    EXPECT_EQ(stored.join(' '), documents.join(' '));

    int questions = 0;
    for (const Workstation& w : workstations) {
        questions += w.questions.size();
        for (const QString& line : w.boxes)
            EXPECT_TRUE(line == QStringLiteral("done.") || line == QStringLiteral("ผลการนำเข้า :") ||
                        line.contains(QStringLiteral(" : จัดเก็บใน zev_ipd_2024_0")) ||
                        line.contains(QStringLiteral(" : stored pages replaced in zev_ipd_2024_0")))
                << w.home.toStdString() << ": " << line.toStdString();
        EXPECT_EQ(w.waiting.join(' '), QString()) << w.home.toStdString();
    }
    EXPECT_EQ(questions, Pairs * Patients);
    for (int pair = 0; pair < Pairs; ++pair) {
        for (int patient = 0; patient < Patients; ++patient) {
            const QString entry = admissionOf(pair, patient).an + 'x' + Category;
            int filed = 0;
            int replaced = 0;
            for (const Workstation& w : workstations) {
                filed += int(w.boxes.filter(entry + QStringLiteral(" : จัดเก็บใน")).size());
                replaced += int(w.boxes.filter(entry + QStringLiteral(" : stored pages replaced")).size());
            }
            EXPECT_EQ(filed, 1) << entry.toStdString();
            EXPECT_EQ(replaced, 1) << entry.toStdString();
        }
    }
}

} // namespace
