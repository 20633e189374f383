// Tiling, the bitmap resources of the tiles, and .bmp files read as DIBs (well-formed and malformed).
#include "TestUi.h"

#include "common/ui/Dib.h"
#include "common/ui/TileBitmap.h"

#include <QPainter>

namespace {

using uitest::At;
using uitest::Bmp;
using uitest::Canvas;

// ---- tiling ------------------------------------------------------------------------------------------------

TEST(TileSpans, CoverTheRectangleAsTheBordersSay)
{
    // A span is where it lands, where it starts in the bitmap and how long it is; size and border
    // describe the bitmap along one axis.
    struct Case {
        const char* name;
        int start, end, size, border;
        std::vector<TileSpan> spans;
    };
    // With size 48 and border 16, an extent of 100 starts with left border and middle together, 32
    // pixels. The right border takes the last 16, from 84 on. The 52 pixels between them are three
    // middles of 16 and a rest of 4. With 20 pixels the right border stays whole and the left part
    // shrinks to 4; with 10, both ends are cut, to 6 and 4.
    const std::vector<Case> cases = {
        {"100 wide: border with middle, middle three times, 4 columns of middle, right border", 0, 100, 48, 16,
         {{0, 0, 32}, {32, 16, 16}, {48, 16, 16}, {64, 16, 16}, {80, 16, 4}, {84, 32, 16}}},
        {"20 wide: columns 0 to 3, then 32 to 47", 0, 20, 48, 16, {{0, 0, 4}, {4, 32, 16}}},
        {"10 high: rows 0 to 5, then 44 to 47", 0, 10, 48, 16, {{0, 0, 6}, {6, 44, 4}}},
        {"its own size: the bitmap unchanged", 0, 48, 48, 16, {{0, 0, 32}, {32, 32, 16}}},
        {"offset start", 10, 30, 48, 16, {{10, 0, 4}, {14, 32, 16}}},
        {"one pixel", 5, 6, 48, 16, {{5, 0, 1}}},
        {"no borders", 0, 100, 48, 0, {{0, 0, 48}, {48, 0, 48}, {96, 0, 4}}},
        {"list item borders 15", 0, 60, 48, 15, {{0, 0, 33}, {33, 15, 12}, {45, 33, 15}}},
        {"empty", 10, 10, 48, 16, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TileSpans(c.start, c.end, c.size, c.border), c.spans) << c.name;
}

TEST(TileSpans, BordersWithoutAMiddleBandStillEnd)
{
    // The borders include a negative one and ones as large as the bitmap or larger, where no
    // middle band is left to repeat. A loop that stops advancing there would hang.
    for (int size : {1, 2, 3, 48}) {
        for (int border : {-5, 0, size / 2, size - 1, size, 100}) {
            for (int extent = 1; extent <= 130; extent += 7) {
                const std::vector<TileSpan> spans = TileSpans(3, 3 + extent, size, border);
                int pos = 3;
                // The spans must join without gap or overlap, each be at least one pixel long,
                // stay inside the bitmap and end exactly at the end of the extent.
                for (const TileSpan& s : spans) {
                    ASSERT_EQ(s.dst, pos);
                    ASSERT_GT(s.len, 0);
                    ASSERT_GE(s.src, 0);
                    ASSERT_LE(s.src + s.len, size) << "size " << size << " border " << border << " extent " << extent;
                    pos += s.len;
                }
                ASSERT_EQ(pos, 3 + extent);
            }
        }
    }
}

// ---- tile bitmaps from resources -----------------------------------------------------------------------

// A 48 x 48 24-bit bitmap whose pixel names its own column and row.
uint32_t Coded(int x, int y) { return (static_cast<uint32_t>(x * 5) << 16) | (static_cast<uint32_t>(y * 5) << 8) | 77u; }

class TileBitmapTest : public UiTest {
protected:
    // Runs once before the first test of this suite, when the global environment has already
    // registered the folder. The files stay until that environment removes them.
    static void SetUpTestSuite()
    {
        Bmp coded;
        coded.width = coded.height = 48;
        // Each pixel has its own colour: column 10, row 3 gives 0x320F4D. The largest value, 47 *
        // 5 = 235, still fits one byte. Blue is fixed at 77, so no pixel can equal the canvas
        // fill, whose blue is 255.
        coded.pixel = Coded;
        for (int id : {990, 991, 992, 993}) uitest::WriteFile(uitest::ResFolder() + "bitmap/" + std::to_string(id) + ".bmp", coded.Bytes());
        Bmp topDown = coded;
        // A negative height stores the rows from the top down; the picture itself is the same as
        // that of 990.
        topDown.height = -48;
        uitest::WriteFile(uitest::ResFolder() + "bitmap/994.bmp", topDown.Bytes());
        // A string with the same number as a bitmap sets its borders. 990 has none here and so
        // shows the default.
        AfxRegisterStrings({{991, "4,2"}, {992, "7"}, {993, "x,3"}});
    }
};

TEST_F(TileBitmapTest, LoadsResourcesWithTheirBorders)
{
    struct Case {
        UINT id;
        BOOL loaded;
        int cx, cy, cxBorder, cyBorder;
    };
    // The default border is a third of the size, 48 / 3 = 16. For "7" only the horizontal border
    // changes. For "x,3" the 3 is not used either, because the first number already fails to
    // parse.
    const std::vector<Case> cases = {
        {158, TRUE, 48, 48, 16, 16},   // the program's own button bitmap: a third of its size
        {990, TRUE, 48, 48, 16, 16},
        {991, TRUE, 48, 48, 4, 2},     // string resource "4,2"
        {992, TRUE, 48, 48, 7, 16},    // only the first number parses
        {993, TRUE, 48, 48, 16, 16},   // nothing parses
        {0, FALSE, 0, 0, 0, 0},
        {4242, FALSE, 0, 0, 0, 0},     // no such bitmap
    };
    for (const Case& c : cases) {
        CTileBitmap tile;
        EXPECT_EQ(tile.Load(c.id), c.loaded) << c.id;
        EXPECT_EQ(tile.m_bHasBitmap, c.loaded) << c.id;
        EXPECT_EQ(tile.m_nId, c.loaded ? c.id : 0u) << c.id;
        EXPECT_EQ(tile.m_cx, c.cx) << c.id;
        EXPECT_EQ(tile.m_cy, c.cy) << c.id;
        EXPECT_EQ(tile.m_cxBorder, c.cxBorder) << c.id;
        EXPECT_EQ(tile.m_cyBorder, c.cyBorder) << c.id;
    }
    // The object held a bitmap before the failing load, so this shows that the old one is dropped
    // and not kept.
    CTileBitmap tile;
    ASSERT_TRUE(tile.Load(990));
    EXPECT_FALSE(tile.Load(4242)) << "a failed load leaves the object empty";
    EXPECT_FALSE(tile.m_bHasBitmap);
}

TEST_F(TileBitmapTest, DrawsCornersAndEdgesUnscaledAndRepeatsTheMiddle)
{
    CTileBitmap tile;
    ASSERT_TRUE(tile.Load(990));
    Canvas canvas(120, 60);
    tile.Draw(&canvas.dc, CRect(10, 5, 110, 15));   // 100 wide, 10 high
    const QImage img = canvas.Image();
    // States the expected source column independently of TileSpans. Column 70 lies in the repeated
    // middle and comes from 16 + 38 % 16 = 22; column 82 comes from 18, in the cut repeat; column
    // 99 from 47, the bitmap's last.
    auto sourceColumn = [](int dx) {
        if (dx < 32) return dx;
        if (dx < 80) return 16 + (dx - 32) % 16;
        if (dx < 84) return 16 + (dx - 80);
        return 32 + (dx - 84);
    };
    for (int dx = 0; dx < 100; ++dx) {
        for (int dy = 0; dy < 10; ++dy) {
            // Ten rows are fewer than the 16 of one border, so six come from the top and four from
            // the bottom: row 7 is source row 45.
            const int sy = dy < 6 ? dy : 44 + (dy - 6);
            ASSERT_EQ(At(img, 10 + dx, 5 + dy), uitest::RgbOf(Coded(sourceColumn(dx), sy))) << dx << "," << dy;
        }
    }
    // Right and bottom edges are exclusive: with the rectangle ending at 110 and 15, column 110
    // and row 15 must still show the fill colour.
    EXPECT_EQ(At(img, 9, 5), RGB(255, 0, 255)) << "nothing outside the rectangle";
    EXPECT_EQ(At(img, 110, 5), RGB(255, 0, 255));
    EXPECT_EQ(At(img, 10, 15), RGB(255, 0, 255));
}

TEST_F(TileBitmapTest, ItsOwnSizeReproducesTheBitmapTopDownOrNot)
{
    // 990 is stored bottom-up and 994 top-down; both must give the same picture. This test goes
    // through DrawToHdc, the one above through Draw.
    for (UINT id : {990u, 994u}) {
        CTileBitmap tile;
        ASSERT_TRUE(tile.Load(id));
        Canvas canvas(48, 48);
        tile.DrawToHdc(canvas.dc.GetSafeHdc(), CRect(0, 0, 48, 48));
        const QImage img = canvas.Image();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) ASSERT_EQ(At(img, x, y), uitest::RgbOf(Coded(x, y))) << id << ": " << x << "," << y;
    }
}

TEST_F(TileBitmapTest, DrawsNothingWhenEmptyOrTheRectangleIsEmpty)
{
    CTileBitmap empty, tile;
    ASSERT_TRUE(tile.Load(990));
    Canvas canvas(20, 20);
    // Four ways to draw nothing: no bitmap loaded, zero width, a bottom above the top, and no DC.
    // The canvas must keep its fill colour in all 400 pixels.
    empty.Draw(&canvas.dc, CRect(0, 0, 20, 20));
    tile.Draw(&canvas.dc, CRect(5, 5, 5, 20));
    tile.Draw(&canvas.dc, CRect(5, 20, 15, 5));
    tile.Draw(nullptr, CRect(0, 0, 20, 20));
    const QImage img = canvas.Image();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(At(img, x, y), RGB(255, 0, 255));
}

TEST_F(TileBitmapTest, TheProgramsTilesAre48By48With16Colours)
{
    for (UINT id : {157u, 158u, 159u, 163u, 164u, 165u, 166u, 167u, 7019u, 7020u, 7021u, 7022u}) {
        HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP);
        ASSERT_NE(res, nullptr) << id;
        // A bitmap resource has no file header, so the locked data begins directly with the info
        // header.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, res)));
        EXPECT_EQ(header->biSize, 40u) << id;
        EXPECT_EQ(header->biWidth, 48) << id;
        EXPECT_EQ(header->biHeight, 48) << id;
        EXPECT_EQ(header->biBitCount, 4) << id;
        HPALETTE palette = nullptr;
        // Hands back two objects the caller must release: the bitmap as the result and the palette
        // through the reference.
        HBITMAP bitmap = LoadDibResource(nullptr, id, palette);
        EXPECT_NE(bitmap, nullptr) << id;
        ASSERT_NE(palette, nullptr) << id;
        CPalette wrapper;
        // The wrapper takes over the palette and deletes it at the end of the round; the bitmap
        // has no wrapper and is deleted by hand.
        wrapper.Attach(palette);
        EXPECT_EQ(wrapper.GetEntryCount(), 16) << id;
        ::DeleteObject(bitmap);
    }
}

// ---- DIB files -------------------------------------------------------------------------------------------

struct DibHandle {
    // Owned by this object and freed by its destructor, also when an ASSERT leaves the test early.
    // It may be null, as in the tests of refused files. Do not copy a DibHandle, or the same block
    // would be freed twice.
    HDIB h;
    explicit DibHandle(HDIB d) : h(d) {}
    ~DibHandle() { FreeDibMemory(h); }
};

Bmp Paletted(int bits, int headerSize = 40)
{
    Bmp b;
    b.bits = bits;
    b.headerSize = headerSize;
    b.width = 5;
    b.height = 3;
    const int n = 1 << bits;
    // The colours only need to vary. Larger indexes overflow their byte, so do not expect exact
    // components; the tests using this table check counts and sizes.
    for (int i = 0; i < n; ++i) b.palette.push_back(static_cast<uint32_t>((i * 7) << 16 | (i * 3) << 8 | (255 - i)));
    // Captures n by value because the function object outlives this call. The remainder keeps
    // every index inside the table.
    b.pixel = [n](int x, int y) { return static_cast<uint32_t>((x + y) % n); };
    return b;
}

TEST(DibFiles, ReadsTheWindowsAndCoreForms)
{
    struct Case {
        const char* name;
        Bmp bmp;
        int width, height, bits, colours, tableSize;
        BOOL topDown;
    };
    // The height is stored as -2, but the reader is expected to report 2 and give the direction
    // separately.
    Bmp topDown;
    topDown.width = 3;
    topDown.height = -2;
    Bmp fewColours = Paletted(8);
    fewColours.colorsUsed = 3;
    fewColours.pixel = [](int x, int) { return static_cast<uint32_t>(x % 3); };
    Bmp withTable;          // a 24-bit picture may carry a colour table too
    withTable.colorsUsed = 2;
    withTable.palette = {0x112233, 0x445566};
    // The table size is in bytes: Windows entries take four each, so 16 colours make 64 and 3 make
    // 12; core entries take three, so 256 make 768.
    const std::vector<Case> cases = {
        {"4-bit Windows", Paletted(4), 5, 3, 4, 16, 64, FALSE},
        {"1-bit Windows", Paletted(1), 5, 3, 1, 2, 8, FALSE},
        {"8-bit core: 256 three-byte entries", Paletted(8, 12), 5, 3, 8, 256, 768, FALSE},
        {"24-bit top-down", topDown, 3, 2, 24, 0, 0, TRUE},
        {"8-bit with 3 colours used", fewColours, 5, 3, 8, 3, 12, FALSE},
        {"24-bit with a colour table", withTable, 4, 4, 24, 2, 8, FALSE},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = c.bmp.Bytes();
        DibHandle dib(ReadBmpData(bytes.data(), bytes.size()));
        ASSERT_NE(dib.h, nullptr) << c.name;
        // The 14 bytes of the file header are not kept but the block has the full file length, so
        // the surplus sits at the end as zeros. The 4-bit file has 14 + 40 + 64 + 12 = 130 bytes:
        // 116 of DIB, then 14 zeros.
        EXPECT_EQ(dib.h->bytes.size(), bytes.size()) << c.name << ": the block is as long as the file";
        for (size_t i = bytes.size() - 14; i < bytes.size(); ++i) EXPECT_EQ(dib.h->bytes[i], 0) << c.name;
        LPCSTR lp = LockDib(dib.h);
        EXPECT_EQ(GetDibWidth(lp), c.width) << c.name;
        EXPECT_EQ(GetDibHeight(lp), c.height) << c.name;
        EXPECT_EQ(GetDibBitCount(lp), c.bits) << c.name;
        EXPECT_EQ(GetDibColorCount(lp), c.colours) << c.name;
        EXPECT_EQ(GetDibColorTableSize(lp), c.tableSize) << c.name;
        EXPECT_EQ(IsDibTopDown(lp), c.topDown) << c.name;
        // The locked pointer starts at the info header, so the pixels follow header and table: 40
        // + 64 = 104 for the 4-bit case, 12 + 768 = 780 for the core form.
        EXPECT_EQ(GetDibPixels(lp) - lp, c.bmp.headerSize + c.tableSize) << c.name;
        UnlockDib(dib.h);
    }
}

TEST(DibFiles, ACoreFormFileGetsA256EntryPaletteFromItsThreeByteEntries)
{
    const Bmp core = Paletted(8, 12);
    const std::vector<uint8_t> bytes = core.Bytes();
    DibHandle dib(ReadBmpData(bytes.data(), bytes.size()));
    ASSERT_NE(dib.h, nullptr);
    CPalette palette;
    ASSERT_TRUE(BuildDibPalette(dib.h, &palette));
    EXPECT_EQ(palette.GetEntryCount(), 256);

    Bmp noTable;
    const std::vector<uint8_t> rgb = noTable.Bytes();
    DibHandle plain(ReadBmpData(rgb.data(), rgb.size()));
    ASSERT_NE(plain.h, nullptr);
    CPalette none;
    EXPECT_FALSE(BuildDibPalette(plain.h, &none)) << "a 24-bit picture without a colour table has no palette";
    // A null handle is refused in the same way as a picture without colours.
    EXPECT_FALSE(BuildDibPalette(nullptr, &none));
}

TEST(DibFiles, RefusesFilesThatDoNotHoldWhatTheirHeadersSay)
{
    // A case spoils the file in one of two places: change alters the fields before the bytes are
    // built, edit alters the finished bytes. A null function is skipped.
    struct Case {
        const char* name;
        std::function<void(Bmp&)> change;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // Overwrites four bytes of the finished file. Behind the 14-byte file header, offset 14 is the
    // header size, 18 the width, 22 the height and 14 + 32 the colours used.
    auto field32 = [](size_t offset, uint32_t v) {
        return [offset, v](std::vector<uint8_t>& b) { std::memcpy(b.data() + offset, &v, 4); };
    };
    // The cuts are as small as possible where it matters. The default picture has 4 rows of 12
    // bytes, so 14 + 40 + 48 - 1 lacks just the last pixel byte; 3 * 255 leaves the core table one
    // entry short of 256. The height 0x80000000 has no positive counterpart in 32 bits, so plain
    // negation cannot handle it.
    const std::vector<Case> cases = {
        {"not BM", nullptr, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"shorter than the file header", nullptr, [](std::vector<uint8_t>& b) { b.resize(13); }},
        {"nothing after the file header", nullptr, [](std::vector<uint8_t>& b) { b.resize(14); }},
        {"header cut short", nullptr, [](std::vector<uint8_t>& b) { b.resize(14 + 30); }},
        {"header size 108", [](Bmp& b) { b.headerSize = 108; }, nullptr},
        {"header size 0", nullptr, field32(14, 0)},
        {"header size beyond the file", nullptr, field32(14, 0x7FFFFFFF)},
        {"zero width", [](Bmp& b) { b.width = 0; }, nullptr},
        {"negative width", nullptr, field32(18, static_cast<uint32_t>(-4))},
        {"zero height", nullptr, field32(22, 0)},
        {"huge height", nullptr, field32(22, 0x7FFFFFFF)},
        {"most negative height", nullptr, field32(22, 0x80000000u)},
        {"3 bits per pixel", [](Bmp& b) { b.bits = 3; }, nullptr},
        {"compressed", [](Bmp& b) { b.compression = 1; }, nullptr},
        {"17 colours for 4 bits", [](Bmp& b) { b = Paletted(4); b.colorsUsed = 17; b.tableEntries = 17; }, nullptr},
        {"colours used beyond the file", nullptr, field32(14 + 32, 0xFFFFFFF0u)},
        {"last pixel row cut by one byte", [](Bmp& b) { b.truncate = 14 + 40 + 48 - 1; }, nullptr},
        {"colour table cut", [](Bmp& b) { b = Paletted(8); b.truncate = 14 + 40 + 100; }, nullptr},
        {"core form with 16 bits", [](Bmp& b) { b.headerSize = 12; b.bits = 16; }, nullptr},
        {"core form cut in its colour table", [](Bmp& b) { b = Paletted(8, 12); b.truncate = 14 + 12 + 3 * 255; }, nullptr},
    };
    for (const Case& c : cases) {
        // Starts from the default picture, which is well formed, so a refusal comes from what the
        // case changes.
        Bmp bmp;
        if (c.change) c.change(bmp);
        std::vector<uint8_t> bytes = bmp.Bytes();
        if (c.edit) c.edit(bytes);
        DibHandle dib(ReadBmpData(bytes.data(), bytes.size()));
        EXPECT_EQ(dib.h, nullptr) << c.name;
        // The same file is overwritten for each case. Reading from disk must refuse what reading
        // from memory refuses.
        const std::string path = uitest::Root() + "bad.bmp";
        uitest::WriteFile(path, bytes);
        DibHandle fromFile(LoadBmpFile(path.c_str()));
        EXPECT_EQ(fromFile.h, nullptr) << c.name << " (file)";
    }
    EXPECT_EQ(LoadBmpFile((uitest::Root() + "missing.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadBmpFile(""), nullptr);
    EXPECT_EQ(LoadBmpFile(nullptr), nullptr);
}

TEST(DibFiles, DrawTheRightWayUpWhetherStoredBottomUpOrTopDown)
{
    // 2 x 2: red green / blue white
    auto colours = [](int x, int y) { return y == 0 ? (x == 0 ? 0xFF0000u : 0x00FF00u) : (x == 0 ? 0x0000FFu : 0xFFFFFFu); };
    // Both heights describe the same picture; only the order of the stored rows differs.
    for (int height : {2, -2}) {
        Bmp bmp;
        bmp.width = 2;
        bmp.height = height;
        bmp.pixel = colours;
        const std::vector<uint8_t> bytes = bmp.Bytes();
        DibHandle dib(ReadBmpData(bytes.data(), bytes.size()));
        ASSERT_NE(dib.h, nullptr);
        Canvas canvas(10, 10);
        // The stretched copy doubles each pixel, so its corners (4,4) and (7,7) are red and white.
        // The one-pixel source at (1,1) is white when rows count from the top; counted from the
        // bottom it would be the green one.
        const CRect whole(0, 0, 2, 2), stretched(4, 4, 8, 8), bottomRight(1, 1, 2, 2), spot(9, 0, 10, 1);
        EXPECT_NE(DrawDibImage(canvas.dc.GetSafeHdc(), &whole, dib.h, &whole, nullptr), 0);
        DrawDibImage(canvas.dc.GetSafeHdc(), &stretched, dib.h, &whole, nullptr);
        DrawDibImage(canvas.dc.GetSafeHdc(), &spot, dib.h, &bottomRight, nullptr);
        // Without a DIB the result is 0 and the picture drawn before must stay, which the checks
        // below confirm.
        EXPECT_EQ(DrawDibImage(canvas.dc.GetSafeHdc(), &whole, nullptr, &whole, nullptr), 0);
        const QImage img = canvas.Image();
        EXPECT_EQ(At(img, 0, 0), RGB(255, 0, 0)) << height;
        EXPECT_EQ(At(img, 1, 0), RGB(0, 255, 0)) << height;
        EXPECT_EQ(At(img, 0, 1), RGB(0, 0, 255)) << height;
        EXPECT_EQ(At(img, 1, 1), RGB(255, 255, 255)) << height;
        EXPECT_EQ(At(img, 4, 4), RGB(255, 0, 0)) << height;
        EXPECT_EQ(At(img, 7, 7), RGB(255, 255, 255)) << height;
        EXPECT_EQ(At(img, 9, 0), RGB(255, 255, 255)) << height << ": a source rectangle counts from the top";
    }
}

}  // namespace
