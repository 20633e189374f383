// The program: the application object and the entry point.
#include "framework/Afx.h"
#include "framework/core/Paths.h"
#include "shell/RuvokApp.h"

#include <QApplication>

CRuvokApp theApp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AfxAddResourceFolder(GetResourceFolder());
    return AfxWinMain(argc, argv);
}
