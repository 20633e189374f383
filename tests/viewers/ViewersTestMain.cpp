// Test entry point: the viewers need a QApplication (offscreen platform under CTest) and the templates of the
// build tree's resource folder.
#include "framework/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AfxAddResourceFolder(TARVEX_BINARY_DIR "/share/tarvex");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
