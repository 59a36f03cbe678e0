// Test entry point: an offscreen QApplication and a fresh HOME for every test.
#include <QApplication>
#include <gtest/gtest.h>

void InstallFreshHomeListener();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFreshHomeListener();
    return RUN_ALL_TESTS();
}
