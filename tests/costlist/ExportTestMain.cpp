// Test entry point: a QApplication on the offscreen platform with the program's templates, and
// configuration and program folders of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "framework/Resources.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    setenv("TARVEX_CONFIG_DIR", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("TARVEX_HOME", (home.path() + "/home").toUtf8().constData(), 1);
    setenv("TARVEX_RESOURCE_DIR", TARVEX_BINARY_DIR "/share/tarvex", 1);
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AfxAddResourceFolder(TARVEX_SOURCE_DIR "/resources");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
