// Test entry point: a QApplication on the offscreen platform, the program's templates, and configuration
// and program folders of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include "framework/Resources.h"
#include "shell/Strings.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Never the real ~/.config or ~/.local.
    setenv("TARVEX_CONFIG_DIR", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("TARVEX_HOME", (home.path() + "/home").toUtf8().constData(), 1);
    setenv("TARVEX_RESOURCE_DIR", (home.path() + "/resources").toUtf8().constData(), 1);
    QDir().mkpath(home.path() + "/resources");
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Every template as the build lays them out (bars, views and dialogs in one "ui/" folder).
    AfxAddResourceFolder(TARVEX_BINARY_DIR "/share/tarvex");
    AfxAddResourceFolder(TARVEX_SOURCE_DIR "/resources");
    // The templates of resources/dialogs as the build copies them (the Common Additives window is made
    // with the frame).
    AfxAddResourceFolder(TARVEX_BINARY_DIR "/share/tarvex");
    RegisterShellResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
