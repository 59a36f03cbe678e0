// Test entry point: an offscreen QApplication and a fresh HOME for every test.
// "--screen=WIDTHxHEIGHT" gives the offscreen platform one screen of that size (its default is 800 x 600).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <unistd.h>

void InstallFreshHomeListener();

namespace {

// The platform's configuration file for the screen size of "--screen=...", or empty without one.
QString ScreenConfigFile(int argc, char** argv) {
    static const QRegularExpression option(QStringLiteral("^--screen=(\\d+)x(\\d+)$"));
    for (int i = 1; i < argc; ++i) {
        const QRegularExpressionMatch m = option.match(QString::fromLocal8Bit(argv[i]));
        if (!m.hasMatch())
            continue;
        const QString path = QDir::temp().filePath(QStringLiteral("quoralis-screen-%1.json").arg(getpid()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                  "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                       .arg(m.captured(1), m.captured(2))
                       .toUtf8());
        return path;
    }
    return QString();
}

} // namespace

int main(int argc, char** argv) {
    const QString screens = ScreenConfigFile(argc, argv);
    if (!screens.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFreshHomeListener();
    const int result = RUN_ALL_TESTS();
    if (!screens.isEmpty())
        QFile::remove(screens);
    return result;
}
