/*
 * Provides the ground the UI tests stand on: a temporary folder per process, .bmp files assembled
 * byte by byte, readable memory DCs and a clean profile for each test. A global gtest environment
 * creates the QApplication and registers the resource folders before the first test, then deletes
 * the application and the temporary folder after the last. Files that tests write below the
 * resource folder can therefore be loaded like ordinary resources. Each fixture object points the
 * global profile and screen settings at known values, and hides leftover windows when it goes.
 */
#include "TestUi.h"

#include "common/AppSettings.h"
#include "common/Profile.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace uitest {

// The folder is made once, on the first call. The process id in its name keeps test programs
// running side by side apart.
const std::string& Root()
{
    static const std::string root = [] {
        std::string r = std::filesystem::temp_directory_path().string() + "/tarvex-ui-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(r + "res");
        return r;
    }();
    return root;
}

std::string ResFolder() { return Root() + "res/"; }

// The assertion ends only this function; the calling test goes on after the recorded failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void WriteFile(const std::string& path, const std::string& text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {
void Put16(std::vector<uint8_t>& o, uint32_t v)
{
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v)
{
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}
}  // namespace

// Writes the fields as given without checking them, so tests can build malformed files as well.
std::vector<uint8_t> Bmp::Bytes() const
{
    std::vector<uint8_t> out = {'B', 'M'};
    // File size, reserved field and pixel offset. Only the size is filled in later; the offset
    // stays 0, so a reader must work it out from the header and table sizes.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    const int entries = tableEntries >= 0 ? tableEntries
                        : colorsUsed        ? static_cast<int>(colorsUsed)
                        : bits <= 8         ? 1 << bits
                                            : 0;
    // The core form stores 16-bit dimensions, so it cannot carry a negative height.
    if (headerSize == 12) {
        Put32(out, 12);
        Put16(out, static_cast<uint32_t>(width));
        Put16(out, static_cast<uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(bits));
    } else {
        Put32(out, static_cast<uint32_t>(headerSize));
        Put32(out, static_cast<uint32_t>(width));
        Put32(out, static_cast<uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(bits));
        Put32(out, compression);
        Put32(out, 0);
        Put32(out, 3780);
        Put32(out, 3780);
        Put32(out, colorsUsed);
        Put32(out, 0);
        for (int i = 40; i < headerSize; ++i) out.push_back(0);
    }
    for (int i = 0; i < entries; ++i) {
        const uint32_t c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        if (headerSize != 12) out.push_back(0);
    }
    const int rows = height < 0 ? -height : height;
    const int w = width > 0 ? width : 0;
    // Rows are padded to four bytes: 5 pixels of 4 bits make 20 bits and take 4 bytes.
    const size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4;
    for (int r = 0; r < rows; ++r) {
        const int y = height < 0 ? r : rows - 1 - r;   // image row stored in this file row
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixel(x, y);
            switch (bits) {
            case 1: row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[static_cast<size_t>(x)] = static_cast<uint8_t>(v); break;
            case 24:
                row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(v);
                row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(v >> 8);
                row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(v >> 16);
                break;
            default: break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The size is patched in before the cut, so a truncated file still states its full length.
    const uint32_t size = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + 2, &size, 4);
    if (truncate && truncate < out.size()) out.resize(truncate);
    return out;
}

COLORREF At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

Canvas::Canvas(int w, int h, COLORREF fill)
{
    m_bitmap.CreateCompatibleBitmap(nullptr, w, h);
    dc.CreateCompatibleDC(nullptr);
    m_pOld = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, w, h, fill);
}

// The bitmap member is destroyed before the DC, so it must be deselected first.
Canvas::~Canvas() { dc.SelectObject(m_pOld); }

// Deselects the bitmap, takes a deep copy and selects it again, so drawing can go on without
// changing the returned picture.
QImage Canvas::Image()
{
    dc.SelectObject(m_pOld);
    QImage copy = m_bitmap.GetImage()->copy();
    m_pOld = dc.SelectObject(&m_bitmap);
    return copy;
}

}  // namespace uitest

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "common_ui_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        // Tests close windows all the time; the last one closing must not quit the application.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        AfxAddResourceFolder(uitest::ResFolder().c_str());
        AfxAddResourceFolder(TARVEX_SOURCE_DIR "/tests/common_ui");
    }
    void TearDown() override
    {
        Pump();
        delete m_app;
        std::error_code ec;
        std::filesystem::remove_all(uitest::Root(), ec);
    }

private:
    QApplication* m_app = nullptr;
};

// Registered before main runs. gtest owns the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

int g_profileCount = 0;

}  // namespace

UiTest::UiTest()
{
    profile = uitest::Root() + "profile-" + std::to_string(++g_profileCount) + ".ini";
    SetAppProfile(profile.c_str());
    theSettings.m_nScreenWidth = 1024;
    theSettings.m_nScreenHeight = 768;
    theSettings.m_nColors = 1 << 24;
}

// Runs before the members are destroyed, so the pumped events still meet the recording platform.
// The profile is released last, before its path string goes.
UiTest::~UiTest()
{
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    Pump();
    SetAppProfile(nullptr);
}

int UiTest::ProfileInt(const char* section, const char* key, int def) const
{
    return AppGetProfileInt(section, key, def);
}

void uitest::Click(CWnd& parent, int id)
{
    CWnd* control = parent.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control->GetSafeHwnd(), Qt::LeftButton);
}
