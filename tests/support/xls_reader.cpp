/*
 * Runs tests/data/read_xls.py with python3 on a file and parses its standard output as a JSON
 * object.
 */
#include "tests/support/xls_reader.h"

#include "tests/support/test_env.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QJsonObject runReader(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{TestDataDir() + "/read_xls.py"} + arguments);
    // A run longer than 60 s or a non-zero exit fails the test with the script's stderr and
    // returns an empty object; output that is not a JSON object also gives an empty one.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "xlrd could not read the file: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace

QJsonObject ReadXlsWithXlrd(const QString& fileName) {
    return runReader({fileName});
}

QJsonObject ReadCompoundStreamWithXlrd(const QString& fileName, const QString& stream) {
    return runReader({fileName, QStringLiteral("--stream"), stream});
}
