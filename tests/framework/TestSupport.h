// Shared fixture of the framework tests: a QApplication (offscreen), the test templates as resources and
// a recording platform, so that nothing waits for a person.
#pragma once

#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest();
    ~FrameworkTest() override;

    CRecordingPlatform platform;

private:
    CScopedPlatform m_scoped{platform};
};

// Runs the event loop (so it blocks and idles) until done() holds or maxMs have passed; returns done().
bool RunLoopUntil(const std::function<bool()>& done, int maxMs = 2000);
// Processes what is queued now, including deferred deletions.
void Pump();
// Shows a window and makes it the active one.
void ShowActive(CWnd& wnd);
