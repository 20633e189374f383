/*
 * Keeps process-wide tables of strings, menus and accelerators, and finds templates, bitmaps,
 * icons and sounds as files under the added folders and the built-in Qt prefix. Register calls
 * fill the tables that the lookups read, without a lock, so the two must not run at once on
 * different threads. FindResource turns a name or id into a key, searches the roots, reads the
 * file and caches the bytes; its handle is then passed through LoadResource to LockResource and
 * SizeofResource. Folders should be added before the first lookup they are meant to affect,
 * because cached bytes are not looked up again.
 */
#include "framework/Resources.h"

#include "framework/core/Platform.h"
#include "framework/detail/Gdi_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

// Map nodes don't move, so pointers to strings, menus and accelerator tables survive the
// registration of other ids. The raw bytes sit behind unique_ptr because their address serves as
// the HRSRC.
struct Registry {
    std::map<UINT, std::string> strings;
    std::map<UINT, std::vector<MenuTemplateItem>> menus;
    std::map<UINT, FwAccel*> accels;
    QStringList folders;
    // raw resources by "type:key", kept for the program's lifetime
    std::map<std::string, std::unique_ptr<QByteArray>> raw;
};

// Built on first use, so tables may be registered from static initializers in any order, and its
// pointers still work during static destruction.
Registry& Reg()
{
    static auto* r = new Registry;   // never destroyed
    return *r;
}

const char* LookupString(UINT nID) { return AfxFindString(nID); }

// Rows follow the numbers from TypeIndex and must be kept in step with it. Within a row the
// earlier extension wins, and a null ends the row.
const char* const kExtensions[][3] = {{"ui", nullptr, nullptr}, {"bmp", "png", nullptr}, {"png", "ico", "svg"},
                                      {"wav", nullptr, nullptr}};

int TypeIndex(const char* type)
{
    if (std::strcmp(type, "ui") == 0) return 0;
    if (std::strcmp(type, "bitmap") == 0) return 1;
    if (std::strcmp(type, "icon") == 0) return 2;
    if (std::strcmp(type, "wave") == 0) return 3;
    return -1;
}

// Tries each extension in one root before going to the next: bitmap 5 is sought as bitmap/5.bmp,
// then bitmap/5.png, then in the next root. A .png in a newer folder thus beats a .bmp in an older
// one.
QString FindFile(const char* type, const QString& key)
{
    const int t = TypeIndex(type);
    // The key has to be a plain file name; one with a slash or ".." could lead out of the type's
    // folder and is treated as not found.
    if (t < 0 || key.isEmpty() || key.contains(QLatin1Char('/')) || key.contains(QLatin1String(".."))) return QString();
    QStringList roots = Reg().folders;
    // Appended to a copy, so the registered folders stay unchanged and come before the built-in
    // files.
    roots << QStringLiteral(":/res");
    for (const QString& root : roots) {
        for (const char* ext : kExtensions[t]) {
            if (!ext) break;
            const QString path = root + QLatin1Char('/') + QLatin1String(type) + QLatin1Char('/') + key +
                                 QLatin1Char('.') + QLatin1String(ext);
            if (QFileInfo::exists(path)) return path;
        }
    }
    return QString();
}

// A missing, unreadable or empty file all give an empty array, which callers treat as not found.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// A 24-bit bottom-up packed DIB of an image.
QByteArray PackedDib(const QImage& source)
{
    // This format stores each pixel as a 32-bit QRgb, which the cast in the row loop relies on.
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = img.width();
    h.biHeight = img.height();
    h.biPlanes = 1;
    h.biBitCount = 24;
    // DIB rows are padded to 4 bytes: a width of 5 gives (120 + 31) / 32 = 4, times 4 = 16 bytes,
    // 15 of pixels and one of padding.
    const int stride = ((img.width() * 24 + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * img.height());
    QByteArray out(static_cast<int>(sizeof h) + stride * img.height(), '\0');
    std::memcpy(out.data(), &h, sizeof h);
    for (int y = 0; y < img.height(); ++y) {
        // Image row 0 goes into the last DIB row, since a positive height means bottom-up storage.
        auto* row = reinterpret_cast<BYTE*>(out.data()) + sizeof h + static_cast<size_t>(stride) * (img.height() - 1 - y);
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // DIB pixels are stored in the order blue, green, red.
            row[3 * x] = static_cast<BYTE>(qBlue(px[x]));
            row[3 * x + 1] = static_cast<BYTE>(qGreen(px[x]));
            row[3 * x + 2] = static_cast<BYTE>(qRed(px[x]));
        }
    }
    return out;
}

// MAKEINTRESOURCE(7021) becomes "7021", the same key as that text would give. Null gives an empty
// key, which FindFile refuses.
QString KeyOf(LPCTSTR lpName)
{
    if (!lpName) return QString();
    if (IS_INTRESOURCE(lpName)) return QString::number(static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpName)));
    return QString::fromUtf8(lpName);
}

}  // namespace

// An HACCEL points to one of these; the registry owns it.
struct FwAccel {
    std::vector<ACCEL> table;
};

// ---- strings ---------------------------------------------------------------------------------------------------

void AfxRegisterStrings(std::initializer_list<StringResource> strings) { AfxRegisterStrings(strings.begin(), strings.size()); }

void AfxRegisterStrings(const StringResource* strings, size_t count)
{
    // An entry with null text is skipped and leaves any earlier text for its id in place.
    for (size_t i = 0; i < count; ++i)
        if (strings[i].text) Reg().strings[strings[i].id] = strings[i].text;
    SetStringTableLookup(&LookupString);
}

// The pointer leads into the registry's own copy and holds until the same id is registered again.
const char* AfxFindString(UINT nID)
{
    auto it = Reg().strings.find(nID);
    return it == Reg().strings.end() ? nullptr : it->second.c_str();
}

int AfxLoadString(UINT nID, LPTSTR lpszBuf, int nMaxBuf)
{
    if (!lpszBuf || nMaxBuf <= 0) return 0;
    const char* s = AfxFindString(nID);
    if (!s) {
        // Leaves a valid empty string in the buffer when the id is unknown.
        lpszBuf[0] = 0;
        return 0;
    }
    // One byte is kept for the terminator: "Hello" with nMaxBuf 4 copies "Hel" and returns 3.
    const int n = std::min(static_cast<int>(std::strlen(s)), nMaxBuf - 1);
    std::memcpy(lpszBuf, s, static_cast<size_t>(n));
    lpszBuf[n] = 0;
    return n;
}

// ---- menus and accelerators --------------------------------------------------------------------------------------

void AfxRegisterMenu(UINT nID, std::vector<MenuTemplateItem> items) { Reg().menus[nID] = std::move(items); }

const std::vector<MenuTemplateItem>* AfxFindMenu(UINT nID)
{
    auto it = Reg().menus.find(nID);
    return it == Reg().menus.end() ? nullptr : &it->second;
}

void AfxRegisterAccelerators(UINT nID, std::vector<ACCEL> table)
{
    // An existing table object is refilled, not replaced, so handles already given out see the new
    // entries.
    FwAccel*& a = Reg().accels[nID];
    if (!a) a = new FwAccel;
    a->table = std::move(table);
}

HACCEL LoadAccelerators(HINSTANCE, UINT nID)
{
    auto it = Reg().accels.find(nID);
    return it == Reg().accels.end() ? nullptr : it->second;
}

const std::vector<ACCEL>* AcceleratorsOf(HACCEL hAccel) { return hAccel ? &hAccel->table : nullptr; }

// ---- files -------------------------------------------------------------------------------------------------------

void AfxAddResourceFolder(const CString& folder)
{
    // Trailing slashes are cut, except from "/" itself, so that "data/" and "data" count as one
    // folder.
    QString f = QString::fromUtf8(folder.GetString());
    while (f.endsWith(QLatin1Char('/')) && f.size() > 1) f.chop(1);
    // Adding a folder again moves it to the front of the search and doesn't list it twice.
    Reg().folders.removeAll(f);
    Reg().folders.prepend(f);
}

void AfxRemoveResourceFolder(const CString& folder)
{
    // Needs the same trimming as in AfxAddResourceFolder, or the stored entry would not match.
    // Resources already cached by FindResource stay available.
    QString f = QString::fromUtf8(folder.GetString());
    while (f.endsWith(QLatin1Char('/')) && f.size() > 1) f.chop(1);
    Reg().folders.removeAll(f);
}

QString AfxFindResourceFile(const char* type, UINT nID) { return FindFile(type, QString::number(nID)); }
QString AfxFindResourceFile(const char* type, const char* name) { return name ? FindFile(type, QString::fromUtf8(name)) : QString(); }

namespace {

// A resource that is not found is a null image; Qt's file engine never sees an empty name.
QImage ImageAt(const QString& path) { return path.isEmpty() ? QImage() : QImage(path); }

}  // namespace

// Decodes the file anew on each call; the FindResource cache isn't used.
QImage AfxLoadBitmapImage(UINT nID) { return ImageAt(AfxFindResourceFile("bitmap", nID)); }
QImage AfxLoadBitmapImage(const char* name) { return ImageAt(AfxFindResourceFile("bitmap", name)); }

// lpType is compared as text, so it must be a real string and not a number cast to a pointer.
HRSRC FindResource(HMODULE, LPCTSTR lpName, LPCTSTR lpType)
{
    if (!lpName || !lpType) return nullptr;
    const QString key = KeyOf(lpName);
    const std::string cacheKey = std::string(lpType) + ":" + key.toStdString();
    auto& raw = Reg().raw;
    auto it = raw.find(cacheKey);
    if (it != raw.end()) return it->second.get();

    QByteArray data;
    if (std::strcmp(lpType, RT_BITMAP) == 0) {
        const QString path = FindFile("bitmap", key);
        data = ReadAll(path);
        // A fresh copy, not remove(): the packed DIB must start on an aligned address for header casts.
        if (data.size() >= 14 && data.startsWith("BM")) data = QByteArray(data.constData() + 14, data.size() - 14);
        else if (!data.isEmpty()) {
            // Anything that isn't a BMP is decoded by Qt; a file it can't decode ends up empty and
            // so counts as not found.
            const QImage img = QImage::fromData(data);
            data = img.isNull() ? QByteArray() : PackedDib(img);
        }
    } else if (std::strcmp(lpType, RT_WAVE) == 0) {
        data = ReadAll(FindFile("wave", key));
    } else if (std::strcmp(lpType, RT_ICON) == 0) {
        data = ReadAll(FindFile("icon", key));
    } else if (std::strcmp(lpType, RT_DIALOG) == 0) {
        data = ReadAll(FindFile("ui", key));
    }
    // Failures are not cached, so the same lookup can succeed after a folder has been added.
    if (data.isEmpty()) return nullptr;
    auto stored = std::make_unique<QByteArray>(std::move(data));
    // The address is taken before the move; moving the unique_ptr doesn't move the QByteArray it
    // owns.
    HRSRC h = stored.get();
    raw.emplace(cacheKey, std::move(stored));
    return h;
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) { return const_cast<void*>(hResInfo); }

// Points straight into the cached bytes, so a write through it would show up in later lookups of
// the same resource.
LPVOID LockResource(HGLOBAL hResData)
{
    return hResData ? static_cast<QByteArray*>(hResData)->data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    return hResInfo ? static_cast<DWORD>(static_cast<const QByteArray*>(hResInfo)->size()) : 0;
}

// Zero is the Win32 success value here; there is nothing to free, as the registry keeps the bytes.
BOOL FreeResource(HGLOBAL) { return FALSE; }

// ---- icons, cursors, sound -----------------------------------------------------------------------------------------

HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName)
{
    const QString path = FindFile("icon", KeyOf(lpIconName));
    if (path.isEmpty()) return nullptr;
    QIcon icon(path);
    return icon.isNull() ? nullptr : MakeIcon(icon);
}

HICON AfxLoadIcon(UINT nID) { return LoadIcon(nullptr, MAKEINTRESOURCE(nID)); }

BOOL DestroyIcon(HICON hIcon)
{
    // Deleting null does nothing, and the comparison afterwards looks only at the pointer's value,
    // so null returns FALSE.
    delete hIcon;
    return hIcon != nullptr;
}

HCURSOR LoadCursor(HINSTANCE, LPCTSTR)
{
    // One static object shared by all callers; it isn't on the heap, so it must not be given to
    // DestroyIcon.
    static FwIcon arrow;
    return &arrow;
}

BOOL sndPlaySound(LPCSTR lpszSound, UINT fuSound)
{
    if (!lpszSound) return FALSE;
    if (fuSound & SND_MEMORY) {
        if (std::memcmp(lpszSound, "RIFF", 4) != 0) return FALSE;
        DWORD riff = 0;
        std::memcpy(&riff, lpszSound + 4, 4);
        // Refuses lengths above 1 GiB before they are used as a size.
        if (riff > (1u << 30)) return FALSE;
        // The RIFF length leaves out its own 8-byte header: 176436 means an image of 176444 bytes.
        // The caller's buffer must really hold that many.
        return Platform().PlaySound(lpszSound, static_cast<size_t>(riff) + 8);
    }
    const QByteArray data = ReadAll(QString::fromUtf8(lpszSound));
    return !data.isEmpty() && Platform().PlaySound(data.constData(), static_cast<size_t>(data.size()));
}

// The address serves as a unique non-null value; the int itself is never read.
HINSTANCE AfxGetInstanceHandle()
{
    static int token;
    return &token;
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
