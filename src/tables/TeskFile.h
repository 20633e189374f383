// Table file layer: the engine's settings, the file header, six read windows over a read-only
// table file, and the packed signed integer codec. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// ---- Settings handed in by the program -------------------------------------------------------------------

// What the engine takes from the program: set once at start-up (TeskSettings() = ...), read on
// every access. Defaults are the program's defaults; hooks left empty do nothing.
struct CTeskSettings {
    bool readCache = true;       // read through the six windows; off: every read is direct
    int minimumCacheSize = 4000; // "Minimum Cache Size": smallest window refill in bytes
    int maximumCacheSize = 0;    // "Maximum Cache Size": largest window, 0 = no maximum

    // Maps a table path to the file actually opened (a copy in the update folder wins, an
    // existing file is found case-insensitively). Empty: the path is used as given.
    std::function<std::string(const std::string&)> resolveUpdatedPath;
    // Busy indicator around long operations (opening a table, selecting by key).
    std::function<void()> beginWait;
    std::function<void()> endWait;
};

inline CTeskSettings& TeskSettings()
{
    static CTeskSettings settings;
    return settings;
}

// Shows the busy indicator for its lifetime.
class CTeskWaitCursor {
public:
    CTeskWaitCursor();
    ~CTeskWaitCursor();
    CTeskWaitCursor(const CTeskWaitCursor&) = delete;
    CTeskWaitCursor& operator=(const CTeskWaitCursor&) = delete;
};

// ---- File header ----------------------------------------------------------------------------------------

constexpr int kTeskHeaderSize = 2260;
constexpr int kTeskBlockCount = 7;
constexpr int kTeskMaxText = 256;
inline constexpr const char* kTeskVersion = "TESKBase Version 3.0";
inline constexpr const char* kTeskSignature = "TESKBASEFMT";

// Block numbers, in header order.
enum TeskBlockIndex : int {
    TeskBlockRowOffsets = 0,
    TeskBlockRowData = 1,
    TeskBlockFieldNames = 2,
    TeskBlockColumnOffsets = 3,
    TeskBlockColumnIndex = 4,
    TeskBlockPostings = 5,
    TeskBlockStringPool = 6,
};

struct TeskBlock {
    int32_t offset = 0; // absolute file offset
    int32_t size = 0;   // bytes
};

struct TeskHeader {
    char Version[64] = {};
    char Signature[64] = {};
    char Created[64] = {};
    int32_t RecordCount = 0;
    int32_t FieldCount = 0;
    int32_t Reserved = 0;
    TeskBlock Blocks[kTeskBlockCount] = {};

    // Default contents: version and signature texts, the current time, counts and blocks 0.
    void Reset();
    // Parses the first 2260 bytes of a file (little-endian); false when fewer are given.
    bool Parse(const uint8_t* bytes, size_t length);
    // True when Signature is exactly "TESKBASEFMT" up to its NUL.
    bool HasSignature() const;
};

// "%A, %B %d, %Y %H:%M:%S" of the local time with English names, whatever the locale.
std::string TeskFormatCreated(int64_t unixTime);

// ---- Read windows ---------------------------------------------------------------------------------------

// Index of a read window (the kind argument of ReadAt).
enum TeskReadKind : int {
    TeskReadColumn = 0,
    TeskReadPostings = 1,
    TeskReadRowOffsets = 2,
    TeskReadRowData = 3,
    TeskReadUnused = 4,
    TeskReadText = 5,
    TeskReadKindCount = 6,
};

class CTeskFile;

inline uint64_t LittleEndian64(uint64_t x)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(x);
#else
    return x;
#endif
}

// One read window: a run of file bytes starting at its position. The file is memory-mapped,
// so the window keeps only its extent; its bytes are those of the file (bytes past the end of
// the file are never delivered).
class CTeskReadBuffer {
public:
    virtual ~CTeskReadBuffer() = default;

    virtual void SetBufferSize(int n);
    // Up to length bytes at position into buffer; returns the count delivered.
    virtual int Read(CTeskFile& file, void* buffer, int length, int64_t position);
    // What Read does to the window for a request, without copying bytes.
    void Fetch(int length, int64_t position) { Fetch(length, position, TeskSettings()); }
    void Fetch(int length, int64_t position, const CTeskSettings& settings)
    {
        const int64_t o = position - m_position;
        if (length > 0 && position >= 0 && o >= 0 && o + length <= m_size) {
            ++m_hitCount;
        } else if (length > 0 && position >= 0 && length <= m_size && m_size >= settings.minimumCacheSize &&
                   settings.maximumCacheSize <= 0) {
            // A miss that keeps the window's size: it only moves.
            m_position = position;
            ++m_missCount;
        } else {
            Miss(length, position, settings);
        }
    }
    void Reset();

    int GetSize() const { return m_size; }
    int64_t GetPosition() const { return m_position; }
    int GetHitCount() const { return m_hitCount; }
    int GetMissCount() const { return m_missCount; }

private:
    void Miss(int length, int64_t position, const CTeskSettings& settings);

    int m_size = 0;
    int64_t m_position = 0;
    int m_hitCount = 0;
    int m_missCount = 0;
};

// ---- The file --------------------------------------------------------------------------------------------

class CTeskFile {
public:
    CTeskFile();
    explicit CTeskFile(const std::string& path);
    virtual ~CTeskFile();
    CTeskFile(const CTeskFile&) = delete;
    CTeskFile& operator=(const CTeskFile&) = delete;

    // Opens path read-only (memory-mapped); closes a file open before. False when it fails.
    bool OpenFile(const std::string& path);
    // Opens a copy of size bytes held in memory, as if they were a file.
    bool OpenFileBytes(const void* data, size_t size);
    bool IsFileOpen() const { return m_fileOpen; }
    int64_t GetFileLength() const { return static_cast<int64_t>(m_length); }

    // Closes the file and empties the six windows.
    virtual void Close();

    // length bytes from file offset position into buffer, through window kind (or directly
    // when the read cache is off); returns the count delivered, short at the end of the file.
    virtual int ReadAt(void* buffer, int length, int64_t position, int kind);
    // length bytes from position into buffer, bypassing the windows; returns the count read.
    virtual int ReadDirect(void* buffer, int length, int64_t position);

    const CTeskReadBuffer& GetReadBuffer(int kind) const { return m_windows[kind]; }

    // ---- Packed signed integers: 1 to 5 bytes, least significant group first ----
    // Writes the packed form of value into bytes (room for 5) and its length into outLength.
    static int EncodePackedInt(int value, uint8_t* bytes, int* outLength = nullptr);
    // The value at bytes (read up to the first byte with bit 7 set, at most 5 bytes).
    static int DecodePackedInt(const uint8_t* bytes, int* outLength = nullptr);
    // Bounded decoding: the length of the item at bytes (1..5) with its value in outValue, or 0
    // when the item is cut by the end, has no terminator within 5 bytes or does not fit int32.
    static int TryDecodePackedInt(const uint8_t* bytes, size_t available, int32_t* outValue)
    {
        if (available < 5)
            return TryDecodeLongPackedInt(bytes, available, outValue);
        // Five bytes are there: no bound checks per byte.
        const uint32_t b0 = bytes[0];
        const int32_t sign = (b0 & 0x40) ? -1 : 1;
        uint32_t m = b0 & 63;
        if (b0 & 0x80) {
            *outValue = sign * static_cast<int32_t>(m);
            return 1;
        }
        m |= (bytes[1] & 127u) << 6;
        if (bytes[1] & 0x80) {
            *outValue = sign * static_cast<int32_t>(m);
            return 2;
        }
        m |= (bytes[2] & 127u) << 13;
        if (bytes[2] & 0x80) {
            *outValue = sign * static_cast<int32_t>(m);
            return 3;
        }
        m |= (bytes[3] & 127u) << 20;
        if (bytes[3] & 0x80) {
            *outValue = sign * static_cast<int32_t>(m);
            return 4;
        }
        if (!(bytes[4] & 0x80) || (bytes[4] & 127u) > 15)
            return 0; // no last byte within five, or beyond 2^31-1
        m |= (bytes[4] & 127u) << 27;
        *outValue = sign * static_cast<int32_t>(m);
        return 5;
    }

    // TryDecodePackedInt for an item with at least 8 readable bytes at bytes (only those up to
    // its last byte are part of it): one load, no branch per byte.
    static int TryDecodePackedInt8(const uint8_t* bytes, int32_t* outValue)
    {
        uint64_t x;
        std::memcpy(&x, bytes, sizeof x);
        x = LittleEndian64(x);
        const uint64_t last = x & 0x8080808080ull;
        if (last == 0)
            return 0;
        const int length = (__builtin_ctzll(last) >> 3) + 1;
        // The 7-bit groups of bytes 1..4 that belong to the item, joined pairwise.
        uint64_t z = (x >> 8) & ((last ^ (last - 1)) >> 8) & 0x7F7F7F7Fu;
        z = (z & 0x007F007Fu) | ((z & 0x7F007F00u) >> 1);
        z = (z & 0x00003FFFu) | ((z & 0x3FFF0000u) >> 2);
        const uint64_t m = (x & 0x3Fu) | (z << 6);
        if (m > 0x7FFFFFFFu)
            return 0;
        const uint32_t negative = 0u - static_cast<uint32_t>((x >> 6) & 1);
        *outValue = static_cast<int32_t>((static_cast<uint32_t>(m) ^ negative) - negative);
        return length;
    }

    // List scans over length bytes viewed as rows of stride items; only item column of each row
    // is examined. A list ends early at a malformed item.
    // The item at which the running sum (from -1) of the examined items equals key, or null;
    // outIndex receives its row.
    static const uint8_t* FindPackedValue(int key, const uint8_t* list, int length, int stride, int column,
                                          int* outIndex = nullptr);
    // Examined item n (or, with runningSum, the running sum from 0 of examined items 0..n); 0
    // when the list ends first. outBytes: bytes of the examined items up to and including n.
    static int GetPackedValue(const uint8_t* list, int length, int n, int stride, int column, bool runningSum,
                              int* outBytes = nullptr);

protected:
    // The whole file, for the direct scans of the table (string pool search).
    const uint8_t* FileData() const { return m_data; }
    // ReadAt without the copy: the window moves as for ReadAt, and the file's bytes at position
    // are returned with the count of them that exist (at most length) in available.
    const uint8_t* LocateAt(int length, int64_t position, int kind, int* available)
    {
        const CTeskSettings& settings = TeskSettings();
        if (settings.readCache && kind >= 0 && kind < TeskReadKindCount)
            m_windows[kind].Fetch(length, position, settings);
        if (length <= 0 || position < 0 || static_cast<uint64_t>(position) >= m_length) {
            *available = 0;
            return nullptr;
        }
        const uint64_t rest = m_length - static_cast<uint64_t>(position);
        *available = rest < static_cast<uint64_t>(length) ? static_cast<int>(rest) : length;
        return m_data + position;
    }
    // Called whenever the file's bytes go away (close, or a file opened over this one): views
    // into FileData() must be dropped.
    virtual void FileBytesReleased() {}

private:
    friend class CTeskReadBuffer;
    static int TryDecodeLongPackedInt(const uint8_t* bytes, size_t available, int32_t* outValue);
    void Unmap();

    CTeskReadBuffer m_windows[TeskReadKindCount];
    const uint8_t* m_data = nullptr;
    size_t m_length = 0;
    void* m_map = nullptr; // the mapping, when the file is mapped
    size_t m_mapLength = 0;
    std::vector<uint8_t> m_bytes; // the file's bytes, when held in memory
    bool m_fileOpen = false;
};
