// Shared fixture of the framework tests: a QApplication (offscreen), the test templates as resources and
// a recording platform, so that nothing waits for a person.
#pragma once

#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"
#include "support/EventLoop.h"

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

// Shows a window and makes it the active one.
void ShowActive(CWnd& wnd);
