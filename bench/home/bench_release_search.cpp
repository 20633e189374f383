// The automatic release search of the Open Release dialog over a generated tree of 20,000 folders in ten
// levels (three subfolders each, breadth first), with a release in every thousandth folder; the status
// text is set for each folder as in the program.
#include "common/Profile.h"
#include "framework/Afx.h"
#include "framework/Resources.h"
#include "framework/core/RecordingPlatform.h"
#include "shell/OpenReleaseDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>

namespace {

constexpr int kFolders = 20000;
constexpr int kLevels = 10;

void MakeTree(const std::string& root)
{
    std::deque<std::pair<std::string, int>> queue{{root, 0}};
    int made = 0;
    while (!queue.empty() && made < kFolders) {
        auto [folder, level] = queue.front();
        queue.pop_front();
        if (level + 1 >= kLevels) continue;
        for (int i = 0; i < 3 && made < kFolders; ++i) {
            const std::string child = folder + "/f" + std::to_string(i);
            QDir().mkpath(QString::fromStdString(child));
            if (++made % 1000 == 0) std::ofstream(child + "/CostData.ID") << "[CostData]\nTitle=Bench\n";
            queue.push_back({child, level + 1});
        }
    }
}

void BM_AutomaticSearch(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/volume";
    MakeTree(root);
    CRecordingPlatform platform;
    platform.volumes = {CVolume{CString(root.c_str()) + "/"}};
    CScopedPlatform scoped(platform);
    COpenReleaseDlg dlg;
    dlg.Create(IDD_OPEN_RELEASE, nullptr);
    size_t found = 0;
    for (auto _ : state) {
        dlg.OnAutoSearch();
        found = static_cast<size_t>(dlg.m_paths.GetSize());
    }
    state.counters["releases"] = static_cast<double>(found);
    dlg.DestroyWindow();
}
BENCHMARK(BM_AutomaticSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    setenv("TARVEX_CONFIG_DIR", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("TARVEX_HOME", (home.path() + "/home").toUtf8().constData(), 1);
    QApplication app(argc, argv);
    SetAppProfile(GetDefaultAppProfilePath());   // the release list lives there
    AfxAddResourceFolder(TARVEX_BINARY_DIR "/share/tarvex");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
