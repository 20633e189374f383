/*
 * Sets up one QApplication for the whole test program and tidies windows between tests. The
 * environment is registered during static initialisation, before any test runs. Each fixture hides
 * leftover windows and pumps events when it ends.
 */
#include "TestSupport.h"

#include <QAbstractEventDispatcher>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "framework_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        AfxAddResourceFolder(TARVEX_SOURCE_DIR "/tests/framework");
    }
    void TearDown() override
    {
        Pump();
        delete m_app;
    }

private:
    QApplication* m_app = nullptr;
};

// Googletest takes ownership of the environment.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

FrameworkTest::FrameworkTest() = default;

FrameworkTest::~FrameworkTest()
{
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    Pump();
}

void ShowActive(CWnd& wnd)
{
    wnd.ShowWindow(SW_SHOW);
    QWidget* w = wnd.GetSafeHwnd()->window();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 1000);
}
