#include "TestSupport.h"

#include <QAbstractEventDispatcher>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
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

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

FrameworkTest::FrameworkTest() = default;

FrameworkTest::~FrameworkTest()
{
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    Pump();
}

bool RunLoopUntil(const std::function<bool()>& done, int maxMs)
{
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    limit.setSingleShot(true);
    limit.start(maxMs);
    if (!done()) loop.exec();
    return done();
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ShowActive(CWnd& wnd)
{
    wnd.ShowWindow(SW_SHOW);
    QWidget* w = wnd.GetSafeHwnd()->window();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 1000);
}
