/*
 * Opens a table file read-only, mapped or held in memory, and delivers byte ranges from it, cut
 * off at its end. ReadAt passes a request through one of six windows, which track only an extent
 * and hit and miss counts, while the bytes come from ReadDirect. Closing or opening again drops
 * the bytes, and FileBytesReleased announces this to a derived class. The header parser and the
 * packed-integer functions work on bytes handed to them and need no open file.
 */
#include "tables/TeskFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Settings ---------------------------------------------------------------------------------------------

CTeskWaitCursor::CTeskWaitCursor()
{
    if (TeskSettings().beginWait)
        TeskSettings().beginWait();
}

CTeskWaitCursor::~CTeskWaitCursor()
{
    // The settings are looked up again here, so hooks replaced during the cursor's lifetime would
    // pair an old beginWait with a new endWait.
    if (TeskSettings().endWait)
        TeskSettings().endWait();
}

// ---- Header -------------------------------------------------------------------------------------------------

namespace {

int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void CopyText(char (&dest)[64], const char* text)
{
    std::memset(dest, 0, sizeof dest);
    // At most 63 characters are copied over the zeroed field, so a longer text is cut and a NUL
    // always follows.
    std::strncpy(dest, text, sizeof dest - 1);
}

} // namespace

std::string TeskFormatCreated(int64_t unixTime)
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    // Fails when the year does not fit in tm; the text is then empty.
    if (!localtime_r(&t, &tm))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d %02d:%02d:%02d", kDays[tm.tm_wday % 7], kMonths[tm.tm_mon % 12],
                  tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

void TeskHeader::Reset()
{
    CopyText(Version, kTeskVersion);
    CopyText(Signature, kTeskSignature);
    CopyText(Created, TeskFormatCreated(static_cast<int64_t>(std::time(nullptr))).c_str());
    RecordCount = 0;
    FieldCount = 0;
    Reserved = 0;
    for (TeskBlock& block : Blocks)
        block = TeskBlock{};
}

bool TeskHeader::Parse(const uint8_t* bytes, size_t length)
{
    if (length < static_cast<size_t>(kTeskHeaderSize))
        return false;
    // The three texts are copied as raw 64-byte fields and may lack a NUL, so read them with a
    // bound, as HasSignature does.
    std::memcpy(Version, bytes, 64);
    std::memcpy(Signature, bytes + 64, 64);
    std::memcpy(Created, bytes + 128, 64);
    RecordCount = ReadInt32(bytes + 192);
    FieldCount = ReadInt32(bytes + 196);
    Reserved = ReadInt32(bytes + 200);
    for (int i = 0; i < kTeskBlockCount; ++i) {
        // Eight bytes per block: block 6 has its offset at 252 and its size at 256. The values are
        // taken as they stand, so true from Parse says only that enough bytes were given.
        Blocks[i].offset = ReadInt32(bytes + 204 + 8 * i);
        Blocks[i].size = ReadInt32(bytes + 208 + 8 * i);
    }
    return true;
}

bool TeskHeader::HasSignature() const
{
    const size_t n = std::strlen(kTeskSignature);
    return std::memcmp(Signature, kTeskSignature, n) == 0 && Signature[n] == '\0';
}

// ---- Read windows -------------------------------------------------------------------------------------------

void CTeskReadBuffer::SetBufferSize(int n)
{
    m_size = std::max(n, 0);
}

void CTeskReadBuffer::Reset()
{
    m_size = 0;
    m_position = 0;
    m_hitCount = 0;
    m_missCount = 0;
}

void CTeskReadBuffer::Miss(int length, int64_t position, const CTeskSettings& settings)
{
    if (length <= 0 || position < 0)
        return;
    // A miss: the window moves to the request and grows to the block size (it never shrinks).
    // A request larger than the largest block is read directly and leaves the window alone.
    int64_t block = std::max<int64_t>(settings.minimumCacheSize, length);
    if (settings.maximumCacheSize > 0)
        block = std::min<int64_t>(block, settings.maximumCacheSize);
    block = std::max<int64_t>(block, m_size);
    // Such a request counts as neither a hit nor a miss.
    if (block < length)
        return;
    if (block != m_size)
        SetBufferSize(static_cast<int>(block));
    m_position = position;
    ++m_missCount;
}

int CTeskReadBuffer::Read(CTeskFile& file, void* buffer, int length, int64_t position)
{
    // This only updates the window and its counters. The bytes are read from the file either way,
    // so the window's state cannot change the result.
    Fetch(length, position);
    return file.ReadDirect(buffer, length, position);
}

// ---- File -----------------------------------------------------------------------------------------------------

CTeskFile::CTeskFile() = default;

CTeskFile::CTeskFile(const std::string& path)
{
    OpenFile(path);
}

CTeskFile::~CTeskFile()
{
    // The derived part is already destroyed here, so the base FileBytesReleased runs. A derived
    // class that holds views must drop them in its own destructor.
    Unmap();
}

void CTeskFile::Unmap()
{
    // Announced first, while the bytes are still there. The flag keeps a repeated Unmap or a
    // failed open from announcing again.
    if (m_fileOpen)
        FileBytesReleased();
    if (m_map)
        ::munmap(m_map, m_mapLength);
    m_map = nullptr;
    m_mapLength = 0;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_data = nullptr;
    m_length = 0;
    m_fileOpen = false;
}

bool CTeskFile::OpenFile(const std::string& path)
{
    // Named with its class so that an override of Close is not run. The file open before is gone
    // even if the new one fails to open.
    CTeskFile::Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    bool ok = true;
    // A mapping of length 0 is an error, so an empty file is opened without data and its reads
    // deliver 0 bytes.
    if (length > 0) {
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            m_map = map;
            m_mapLength = length;
            m_data = static_cast<const uint8_t*>(map);
            m_length = length;
        } else {
            // Not mappable: hold the bytes in memory instead.
            m_bytes.resize(length);
            size_t done = 0;
            while (done < length) {
                const ssize_t n = ::pread(fd, m_bytes.data() + done, length - done, static_cast<off_t>(done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            m_bytes.resize(done);
            m_data = m_bytes.data();
            m_length = done;
            ok = done == length;
        }
    }
    ::close(fd);
    // A mapping stays valid after its descriptor is closed. A file that could not be read whole is
    // dropped rather than opened short.
    if (!ok) {
        Unmap();
        return false;
    }
    m_fileOpen = true;
    return true;
}

bool CTeskFile::OpenFileBytes(const void* data, size_t size)
{
    CTeskFile::Close();
    if (size > 0)
        m_bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    // m_data points into m_bytes, so the vector must not change while the file is open.
    m_data = m_bytes.data();
    m_length = m_bytes.size();
    m_fileOpen = true;
    return true;
}

void CTeskFile::Close()
{
    Unmap();
    for (CTeskReadBuffer& window : m_windows)
        window.Reset();
}

int CTeskFile::ReadDirect(void* buffer, int length, int64_t position)
{
    if (!m_fileOpen || length <= 0 || position < 0 || static_cast<uint64_t>(position) >= m_length)
        return 0;
    // The position test above keeps this subtraction from wrapping. Asking for 100 bytes at 950 in
    // a file of 1000 delivers 50.
    const size_t n = std::min(static_cast<size_t>(length), m_length - static_cast<size_t>(position));
    std::memcpy(buffer, m_data + position, n);
    return static_cast<int>(n);
}

int CTeskFile::ReadAt(void* buffer, int length, int64_t position, int kind)
{
    // A kind outside the six windows is no error; it is read directly.
    if (!TeskSettings().readCache || kind < 0 || kind >= TeskReadKindCount)
        return ReadDirect(buffer, length, position);
    return m_windows[kind].Read(*this, buffer, length, position);
}

// ---- Packed integers ------------------------------------------------------------------------------------------

namespace {
// The first byte carries 6 value bits, since 0x40 is the sign and 0x80 marks the last byte. The
// others carry 7, so five bytes hold 34 bits, enough for every int.
constexpr uint32_t kMask[5] = {63, 127, 127, 127, 127};
constexpr int kShift[5] = {6, 7, 7, 7, 7};
} // namespace

int CTeskFile::EncodePackedInt(int value, uint8_t* bytes, int* outLength)
{
    // Negated as unsigned, because the magnitude of the smallest int, 2^31, does not fit in an
    // int.
    uint32_t m = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    int i = 0;
    bytes[0] = value < 0 ? 0x40 : 0;
    // 300 gives 300 & 63 = 0x2C, then 4 with the end mark, 0x84. For -300 the first byte is 0x6C.
    for (;;) {
        bytes[i] |= static_cast<uint8_t>(m & kMask[i]);
        m >>= kShift[i];
        if (m == 0 || i == 4)
            break;
        bytes[++i] = 0;
    }
    bytes[i] |= 0x80;
    if (outLength)
        *outLength = i + 1;
    return 1;
}

int CTeskFile::DecodePackedInt(const uint8_t* bytes, int* outLength)
{
    int n = 0;
    while (n < 5) {
        if (bytes[n++] & 0x80)
            break;
    }
    // Joined from the last byte down: for 2C 84, m is 4, shifted by 6 to 256, and with 44 added it
    // is 300. There is no length argument, so the caller must make sure the item's bytes are
    // readable.
    uint64_t m = 0;
    for (int i = n - 1; i >= 0; --i) {
        m |= bytes[i] & kMask[i];
        if (i > 0)
            m <<= kShift[i - 1];
    }
    uint32_t v = static_cast<uint32_t>(m);
    if (bytes[0] & 0x40)
        v = 0u - v;
    if (outLength)
        *outLength = n;
    return static_cast<int>(v);
}

int CTeskFile::TryDecodeLongPackedInt(const uint8_t* bytes, size_t available, int32_t* outValue)
{
    const size_t limit = std::min<size_t>(available, 5);
    uint64_t m = 0;
    int shift = 0;
    for (size_t i = 0; i < limit; ++i) {
        // The groups land at shifts 0, 6, 13, 20 and 27. 64 bits keep all 34, so the range test
        // below sees the full magnitude, and negating v cannot overflow.
        m |= static_cast<uint64_t>(bytes[i] & kMask[i]) << shift;
        shift += kShift[i];
        if (bytes[i] & 0x80) {
            if (m > 0x7FFFFFFFu)
                return 0;
            const int32_t v = static_cast<int32_t>(m);
            *outValue = (bytes[0] & 0x40) ? -v : v;
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

const uint8_t* CTeskFile::FindPackedValue(int key, const uint8_t* list, int length, int stride, int column,
                                          int* outIndex)
{
    if (!list || length <= 0 || stride <= 0 || column < 0 || column >= stride)
        return nullptr;
    const uint8_t* p = list;
    const uint8_t* end = list + length;
    // Starting at -1 makes a first difference of 1 mean key 0: the examined items 1, 3, 2 stand
    // for keys 0, 3 and 5, so key 5 is found in row 2. The scan does not stop once the sum passes
    // key, so negative differences work too.
    int64_t sum = -1;
    int row = 0;
    for (int item = 0; p < end; ++item) {
        int32_t v = 0;
        // Items of other columns are decoded as well, since only that gives their length.
        const int n = TryDecodePackedInt(p, static_cast<size_t>(end - p), &v);
        if (n == 0)
            return nullptr;
        if (item % stride == column) {
            sum += v;
            if (sum == key) {
                if (outIndex)
                    *outIndex = row;
                return p;
            }
            ++row;
        }
        p += n;
    }
    return nullptr;
}

int CTeskFile::GetPackedValue(const uint8_t* list, int length, int n, int stride, int column, bool runningSum,
                              int* outBytes)
{
    // Stays 0 when item n is not reached, which tells a missing item from a stored value of 0.
    if (outBytes)
        *outBytes = 0;
    if (!list || length <= 0 || n < 0 || stride <= 0 || column < 0 || column >= stride)
        return 0;
    const uint8_t* p = list;
    const uint8_t* end = list + length;
    // Starts at 0, not at -1 as in FindPackedValue: items 1, 3, 2 give a running sum of 6 for n =
    // 2, where the key there is 5.
    int64_t sum = 0;
    int examined = 0;
    int bytes = 0;
    for (int item = 0; p < end; ++item) {
        int32_t v = 0;
        const int len = TryDecodePackedInt(p, static_cast<size_t>(end - p), &v);
        if (len == 0)
            return 0;
        if (item % stride == column) {
            sum += v;
            // Counts examined items only, so with a stride above 1 it is not the distance from the
            // start of the list.
            bytes += len;
            if (examined == n) {
                if (outBytes)
                    *outBytes = bytes;
                return runningSum ? static_cast<int>(static_cast<uint32_t>(sum)) : v;
            }
            ++examined;
        }
        p += len;
    }
    return 0;
}
