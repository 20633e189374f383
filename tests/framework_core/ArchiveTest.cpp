/*
 * Pins down the byte format written by CArchive and its behaviour on damaged or unwritable files.
 * Most tests store values through a helper, compare the raw bytes of the file with a literal, and
 * then load the same file again. Checking the bytes as well as the round trip matters, because a
 * change made to both storing and loading would otherwise go unnoticed. The files live in a
 * temporary folder created by each test.
 */
#include "framework/core/Archive.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Binary mode keeps the bytes exactly as stored, which the comparisons of size and content rely
// on.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Stores with fn into a file and returns its bytes.
template <class Fn>
std::string Stored(const TempFolder& tmp, Fn fn)
{
    CFile f;
    EXPECT_TRUE(f.Open(tmp("out.bin"), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
    {
        CArchive ar(&f, CArchive::store, 4096);
        fn(ar);
        // The archive buffers its output, so it is closed before the file, and the file before its
        // bytes are read back. The file stays in the folder, and callers open it again as out.bin.
        ar.Close();
    }
    EXPECT_TRUE(f.Close());
    return Slurp(tmp.path() + "out.bin");
}

TEST(Archive, NumbersAreLittleEndian)
{
    TempFolder tmp;
    const std::string bytes = Stored(tmp, [](CArchive& ar) {
        // A long takes 4 bytes in the file even where the platform's long has 8, so -2L is stored
        // as FE FF FF FF.
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE)
           << static_cast<LONG>(-1) << -2L << 1.5 << static_cast<LONGLONG>(-3);
    });
    // The length is given because the bytes contain zeros, at which a plain literal would end. It
    // adds up the field sizes to 31. The double 1.5 is 3FF8000000000000 in hexadecimal, stored
    // lowest byte first.
    const std::string want("\x12"
                           "\x56\x34"
                           "\xDE\xBC\x9A\x78"
                           "\xFF\xFF\xFF\xFF"
                           "\xFE\xFF\xFF\xFF"
                           "\x00\x00\x00\x00\x00\x00\xF8\x3F"
                           "\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                           1 + 2 + 4 + 4 + 4 + 8 + 8);
    EXPECT_EQ(bytes, want);

    CFile f;
    ASSERT_TRUE(f.Open(tmp("out.bin"), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    int i;
    long l;
    double x;
    LONGLONG ll;
    ar >> b >> w >> d >> i >> l >> x >> ll;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(l, -2L);   // sign-extended from 4 bytes
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(ll, -3);
    // All 31 bytes have been read by now, so even a single byte more must throw.
    EXPECT_THROW(ar >> b, CArchiveException);
}

TEST(Archive, StringLengthPrefixes)
{
    TempFolder tmp;
    struct Case {
        int length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {0x10000, std::string("\xFF\xFF\xFF\x00\x00\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        const CString text('a', c.length);
        // The short string behind the text reveals a wrong length: if the prefix were misread, "z"
        // would not come back. It accounts for the 2 extra bytes in the size below, one for its
        // length and one for the letter.
        const std::string bytes = Stored(tmp, [&](CArchive& ar) { ar << text << "z"; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length) + 2) << c.length;
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x01z", 2));

        CFile f;
        ASSERT_TRUE(f.Open(tmp("out.bin"), CFile::modeRead));
        CArchive ar(&f, CArchive::load);
        CString back, z;
        ar >> back >> z;
        EXPECT_EQ(back, text);
        EXPECT_EQ(z, "z");
    }
}

TEST(Archive, OutlineLayoutRoundTrip)
{
    // Count, then per entry: level (4), record (4, signed), key, text, extra (4, signed).
    TempFolder tmp;
    const std::string bytes = Stored(tmp, [](CArchive& ar) {
        ar << static_cast<DWORD>(1);
        ar << static_cast<DWORD>(static_cast<WORD>(2)) << static_cast<LONG>(-1) << CString("01")
           << CString("R&D") << static_cast<LONG>(7);
    });
    // The pieces are separate literals because a hex escape takes every hex digit that follows, so
    // "\x02" and "01" in one literal would become a single escape.
    EXPECT_EQ(bytes, std::string("\x01\x00\x00\x00"
                                 "\x02\x00\x00\x00"
                                 "\xFF\xFF\xFF\xFF"
                                 "\x02"
                                 "01"
                                 "\x03"
                                 "R&D"
                                 "\x07\x00\x00\x00",
                                 4 + 4 + 4 + 3 + 4 + 4));

    // Many values across buffer boundaries.
    Stored(tmp, [](CArchive& ar) {
        // Lengths run from 0 to 299, so both the 1-byte and the 3-byte prefix occur, and numbers,
        // prefixes and texts fall across the 4096-byte buffer at many different offsets.
        for (int i = 0; i < 5000; ++i) ar << static_cast<DWORD>(i) << CString('x', i % 300);
    });
    CFile f;
    ASSERT_TRUE(f.Open(tmp("out.bin"), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    for (int i = 0; i < 5000; ++i) {
        DWORD d;
        CString s;
        ar >> d >> s;
        // Once one value is out of step all later ones are too, so the test stops at the first
        // mismatch.
        ASSERT_EQ(d, static_cast<DWORD>(i));
        ASSERT_EQ(s.GetLength(), i % 300);
    }
}

TEST(Archive, PrematureEndThrows)
{
    TempFolder tmp;
    // Each entry ends too early at a different stage: in the text, in the 2-byte length, after a
    // complete 4-byte length of 0x40000000, and before the first byte. All must end in the
    // archive's own exception, including the huge length.
    const std::string damaged[] = {
        std::string("\x05" "abc"),                          // string shorter than its length
        std::string("\xFF\x10"),                           // WORD length cut
        std::string("\xFF\xFF\xFF\x00\x00\x00\x40", 7),   // 1 GiB announced, nothing there
        std::string(),
    };
    for (const std::string& bytes : damaged) {
        Put(tmp.path() + "bad.mnu", bytes);
        CFile f;
        ASSERT_TRUE(f.Open(tmp("bad.mnu"), CFile::modeRead));
        CArchive ar(&f, CArchive::load);
        CString s("keep");
        EXPECT_THROW(ar >> s, CArchiveException);
    }
    // Two of the four bytes of a DWORD are present, so the end comes in the middle of a number.
    Put(tmp.path() + "bad.mnu", std::string("\x01\x00", 2));
    CFile f;
    ASSERT_TRUE(f.Open(tmp("bad.mnu"), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    DWORD d = 0;
    // Written out as try and catch because the cause stored in the exception is checked as well as
    // its type.
    try {
        ar >> d;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_THROW(ar << d, CArchiveException);   // storing into a loading archive
}

TEST(Archive, FailedWriteIsReported)
{
    TempFolder tmp;
    CFile f;
    ASSERT_TRUE(f.Open(tmp("x.bin"), CFile::modeCreate | CFile::modeRead));   // not writable
    CArchive ar(&f, CArchive::store);
    ar << CString("text");
    // Neither storing nor closing throws here. The failure is kept as a state of the archive and
    // of the file, and the file's Close then returns FALSE, so a caller has to ask for it.
    ar.Close();
    EXPECT_TRUE(ar.HasFailed());
    EXPECT_TRUE(f.HasFailed());
    EXPECT_FALSE(f.Close());
}

} // namespace
