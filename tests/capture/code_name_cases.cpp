/*
 * Lists hostile and plain codes with the file names expected from them and collects the files that
 * break the folder rule. In the expected inpatient names, a code longer than ten characters keeps
 * its first nine, then an x, then two more characters, while the lottery name of the 250-digit
 * code keeps its first 15 digits.
 */
#include "tests/capture/code_name_cases.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QList<CodeNameCase> CodeNameCases() {
    const QString digits = QStringLiteral("0123456789").repeated(25);
    const QString thai = QStringLiteral("สลากกินแบ่ง");
    return {
        {"parent folder", "../x", "_._x.tif", "_._x.tif", false, false},
        {"two folders up", "../../etc/y", "_._.._etc_y.tif", "_._.._etcx_y.tif", false, false},
        {"hidden", ".abc", "_abc.tif", "_abc.tif", false, false},
        {"two dots", "..x", "_.x.tif", "_.x.tif", false, false},
        {"absolute", "/abs", "_abs.tif", "_abs.tif", false, false},
        {"backslash", "a\\b", "a_b.tif", "a_b.tif", false, false},
        {"lottery processing copy", "zev_tmp", "", "", false, false},
        {"processing copy, capitals", "ZEV_TMP", "", "", false, false},
        {"inpatient processing copy", "zev_tmp_ipd", "", "zev_tmp_ixpd.tif", false, false},
        {"old file", "abc_old", "", "", false, false},
        {"merged file", "abc_new", "abc_new.tif", "", true, false},
        {"device name", "con", "con.tif", "con.tif", true, true},
        {"250 characters", digits, "012345678901234.tif", "012345678x90.tif", true, true},
        {"control characters",
         "a\tb\x01"
         "c",
         "a_b_c.tif", "a_b_c.tif", false, false},
        {"Thai", thai, thai + ".tif", thai.left(9) + "x" + thai.mid(9, 2) + ".tif", true, true},
    };
}

QStringList FilesOutsideTheRule(const QString& root, const QString& workFolder) {
    QStringList offending;
    // Made absolute so it compares with each file's absolute folder however the work folder was
    // given.
    const QString work = QDir(workFolder).absolutePath();
    // Hidden and system entries are included so dot files are seen, and every subfolder is walked.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // An exact folder match, so a page file in a subfolder of the work folder counts as
        // outside it.
        const bool inWork = file.absolutePath() == work;
        const bool pageFile = file.fileName().endsWith(QStringLiteral(".tif"), Qt::CaseInsensitive);
        if ((pageFile && !inWork) || (inWork && file.fileName().startsWith(u'.')))
            offending.append(file.absoluteFilePath());
    }
    return offending;
}
