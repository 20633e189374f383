/*
 * Opens a table file, checks its header and blocks, and serves its records, texts, key index and a
 * bit set of selected records. OpenLoaded validates the layout once; after that, rows, texts and
 * columns are decoded on demand from the file's bytes. LoadRecord turns a row into pairs of field
 * and string-pool offset, and ReadText turns such an offset into characters, optionally filling
 * the string cache. Key queries go from a column's list to posting runs and end as range
 * operations on the record set. Cached texts may point into the file's bytes, so the cache must be
 * emptied whenever those bytes go.
 */
#include "tables/TeskTable.h"

#include <algorithm>
#include <cstring>

namespace {

// Texts read from a file come back in this buffer, shared by all tables.
char g_textBuffer[kTeskMaxText + 1];
const char kEmptyText[] = "";

// Reads a little-endian value byte by byte, so neither the host's byte order nor the alignment of
// p matters. The bytes are widened to unsigned first because shifting a high top byte into the
// sign bit of an int is not well defined.
int32_t Int32At(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Folds only A to Z and ignores the locale. Bytes from 0x80 up pass through unchanged, which
// leaves multi-byte characters to be compared exactly.
int AsciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

} // namespace

// ---- MatchWildcard ------------------------------------------------------------------------------------------

bool MatchWildcard(const char* pattern, const char* text)
{
    // A null pattern accepts any text, while a null text is treated as empty. The comparison
    // ignores ASCII case, and '?' stands for exactly one byte.
    if (!pattern)
        return true;
    if (!text)
        text = kEmptyText;
    for (;;) {
        // A '*' ends the comparison with success, so whatever follows it in the pattern is never
        // looked at: "a*z" accepts "abc". An empty pattern also matches everything, but it can
        // only be seen here on the first pass, because line ends are tested below after each step.
        if (*pattern == '\0' || *pattern == '*')
            return true;
        if (*text == '\0')
            return false;
        if (*pattern != '?' && AsciiLower(static_cast<unsigned char>(*pattern)) !=
                                   AsciiLower(static_cast<unsigned char>(*text)))
            return false;
        ++pattern;
        ++text;
        if (*pattern == '\0')
            return *text == '\0';
        // Text that runs out while pattern remains is a mismatch, even if only '*' remains: "ab*"
        // accepts "abc" but not "ab".
        if (*text == '\0')
            return false;
    }
}

// ---- CTeskRecord ----------------------------------------------------------------------------------------------

void CTeskRecord::Reset(int fieldCount)
{
    // The pairs in m_values are left in place; a value count of 0 is what makes them meaningless.
    // m_firstPos gets one entry per field, with -1 meaning that the field has no value in this
    // record. A negative field count is taken as 0.
    m_valueCount = 0;
    fieldCount = std::max(fieldCount, 0);
    if (fieldCount != m_fieldCount) {
        m_firstPos.resize(static_cast<size_t>(fieldCount));
        m_fieldCount = fieldCount;
    }
    std::fill(m_firstPos.begin(), m_firstPos.end(), -1);
    m_lastField = -1;
}

// ---- CStringCache ---------------------------------------------------------------------------------------------

CStringCache::CStringCache()
    : m_nodes(kNodeCount), m_links(kNodeCount), m_copies(kNodeCount), m_textHashes(kNodeCount, 0),
      m_idSlots(kSlotCount, IdSlot{0, -1})
{
    // Every node free and the ring in array order; the text index is made by its first use.
    for (int i = 0; i < kNodeCount; ++i)
        m_links[static_cast<size_t>(i)] = Link{static_cast<int16_t>((i + kNodeCount - 1) % kNodeCount),
                                              static_cast<int16_t>((i + 1) % kNodeCount)};
    m_clean = true;
}

namespace {

// Hash of a cached text for the text index; 0 is kept for "not computed".
size_t TextHash(std::string_view text)
{
    // The result lives only in memory, so loading words in the host's byte order does no harm. The
    // length is mixed into the seed so that texts whose loaded words agree but whose lengths
    // differ still start apart.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        // Slots are picked from the low bits, and a multiplication only carries upwards, so the
        // high half is folded down after each word.
        h ^= h >> 32;
    }
    // The last 0..7 bytes in two overlapping loads (or three single bytes).
    uint64_t tail = 0;
    // With 5 bytes left, lo takes bytes 0 to 3 and hi bytes 1 to 4, so no load passes the end.
    // With 1 byte left, the branch below reads that same byte three times.
    if (n >= 4) {
        uint32_t lo;
        uint32_t hi;
        std::memcpy(&lo, p, sizeof lo);
        std::memcpy(&hi, p + n - 4, sizeof hi);
        tail = static_cast<uint64_t>(lo) | static_cast<uint64_t>(hi) << 32;
    } else if (n > 0) {
        tail = static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[n / 2]) << 8 | static_cast<uint64_t>(p[n - 1]) << 16;
    }
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return h == 0 ? 1 : static_cast<size_t>(h);
}

} // namespace

// Brings back the state the constructor made: nodes free, ring in array order, id slots empty. The
// text slots are not wiped, since dropping m_textIndexValid forces a rebuild before they are read
// again.
void CStringCache::Reset()
{
    if (m_clean)
        return; // nothing was added since the last reset, so every node is as it left it
    m_clean = true;
    for (int i = 0; i < kNodeCount; ++i) {
        m_links[static_cast<size_t>(i)] = Link{static_cast<int16_t>((i + kNodeCount - 1) % kNodeCount),
                                              static_cast<int16_t>((i + 1) % kNodeCount)};
        m_nodes[static_cast<size_t>(i)] = Node{};
        m_copies[static_cast<size_t>(i)].clear();
        m_textHashes[static_cast<size_t>(i)] = 0;
    }
    m_head = 0;
    std::fill(m_idSlots.begin(), m_idSlots.end(), IdSlot{0, -1});
    m_textIndexValid = false;
}

// Linear probing from the id's home slot. It does not look for an equal id, so the caller must
// know that the id is absent. The loop ends only at an empty slot, so kSlotCount has to stay above
// the number of cached nodes, and the mask requires it to be a power of two.
void CStringCache::InsertId(int node)
{
    const int32_t id = m_nodes[static_cast<size_t>(node)].id;
    size_t slot = HomeSlot(id);
    while (m_idSlots[slot].node >= 0)
        slot = (slot + 1) & (kSlotCount - 1);
    m_idSlots[slot] = IdSlot{id, node};
}

// Finds the slot through the id still stored in the node, so it has to run before that id is
// overwritten. A node that is not in the index is left alone.
void CStringCache::EraseId(int node)
{
    size_t slot = HomeSlot(m_nodes[static_cast<size_t>(node)].id);
    while (m_idSlots[slot].node != node) {
        if (m_idSlots[slot].node < 0)
            return;
        slot = (slot + 1) & (kSlotCount - 1);
    }
    // Backward-shift deletion keeps every probe sequence unbroken.
    size_t hole = slot;
    // Simply emptying the slot would cut off entries that had probed past it. For example, with
    // the hole at 5 and an entry at 6 whose home is 4, the entry moves to 5; if its home is 6 it
    // stays. The second half of the test below handles the case where the range wraps past the
    // last slot.
    for (size_t next = (hole + 1) & (kSlotCount - 1);; next = (next + 1) & (kSlotCount - 1)) {
        const IdSlot entry = m_idSlots[next];
        if (entry.node < 0)
            break;
        const size_t home = HomeSlot(entry.id);
        // It moves into the hole unless its home lies cyclically in (hole, next].
        const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!stays) {
            m_idSlots[hole] = entry;
            hole = next;
        }
    }
    m_idSlots[hole] = IdSlot{0, -1};
}

// The old node is freed where it stands in the ring and is not necessarily the one reused;
// AddMissing takes the least recently used node as usual.
void CStringCache::Add(int id, std::string_view text)
{
    // An id already cached keeps one entry: the new one.
    const int existing = FindIdNode(id);
    if (existing >= 0) {
        EraseId(existing);
        m_nodes[static_cast<size_t>(existing)] = Node{};
        m_copies[static_cast<size_t>(existing)].clear();
    }
    AddMissing(id, text);
}

// Hands out the least recently used node under a new id. The ring is circular, so the node before
// the head becomes the newest just by moving m_head onto it; no link changes. The caller must fill
// in text and length, because the node still holds those of its former entry.
CStringCache::Node& CStringCache::TakeNode(int id)
{
    m_clean = false;
    m_textIndexValid = false;
    const int index = m_links[static_cast<size_t>(m_head)].prev; // least recently used
    Node& node = m_nodes[static_cast<size_t>(index)];
    // An id of -1 marks a free node, which has no slot to give up. An occupied one must leave the
    // id index while its old id is still readable.
    if (node.id != -1)
        EraseId(index);
    node.id = id;
    // A hash kept from the former text would make BuildTextIndex file the new text under the wrong
    // slot.
    m_textHashes[static_cast<size_t>(index)] = 0;
    InsertId(index);
    m_head = index;
    return node;
}

// Keeps its own copy of the text, for callers whose buffer will be reused. The id must not be
// cached yet; Add is the entry point that copes with duplicates.
void CStringCache::AddMissing(int id, std::string_view text)
{
    Node& node = TakeNode(id);
    std::string& copy = m_copies[static_cast<size_t>(&node - m_nodes.data())];
    copy.assign(text.data(), text.size());
    node.text = copy.c_str();
    node.length = static_cast<uint32_t>(copy.size());
}

// Stores only the pointer, so the characters must stay unchanged in place until the entry is
// replaced or the cache is reset. As with AddMissing, the id must not be cached yet.
void CStringCache::AddMissingView(int id, const char* text, size_t length)
{
    Node& node = TakeNode(id);
    node.text = text;
    node.length = static_cast<uint32_t>(length);
}

// Rebuilds the whole index from text to node. Adding entries only marks it invalid, so a series of
// reads costs nothing here until the next FindText. Hashes already computed are kept with their
// nodes and reused by later rebuilds.
void CStringCache::BuildTextIndex()
{
    m_textSlots.assign(kSlotCount, -1);
    // From the least to the most recently used, so of two equal texts the newer one is found.
    int index = m_links[static_cast<size_t>(m_head)].prev;
    for (int i = 0; i < kNodeCount; ++i, index = m_links[static_cast<size_t>(index)].prev) {
        const Node& node = m_nodes[static_cast<size_t>(index)];
        // Free nodes have no text, and empty texts are left out because FindText answers for them
        // without looking here.
        if (node.id == -1 || node.length == 0)
            continue;
        const std::string_view text(node.text, node.length);
        size_t& hash = m_textHashes[static_cast<size_t>(index)];
        if (hash == 0)
            hash = TextHash(text);
        size_t slot = hash & (kSlotCount - 1);
        for (;; slot = (slot + 1) & (kSlotCount - 1)) {
            const int other = m_textSlots[slot];
            if (other < 0)
                break;
            const Node& o = m_nodes[static_cast<size_t>(other)];
            if (m_textHashes[static_cast<size_t>(other)] == hash && std::string_view(o.text, o.length) == text)
                break; // replaced by the newer entry
        }
        m_textSlots[slot] = static_cast<int16_t>(index);
    }
    m_textIndexValid = true;
}

// Returns the id of a cached text, or 0 when there is none. An entry whose id is 0 therefore looks
// the same as a miss, and callers must treat 0 as "not known here" and search by other means.
int CStringCache::FindText(std::string_view text)
{
    if (text.empty())
        return 0;
    if (!m_textIndexValid)
        BuildTextIndex();
    const size_t hash = TextHash(text);
    for (size_t slot = hash & (kSlotCount - 1);; slot = (slot + 1) & (kSlotCount - 1)) {
        const int index = m_textSlots[slot];
        if (index < 0)
            return 0;
        const Node& node = m_nodes[static_cast<size_t>(index)];
        // The stored hash is compared first so that texts sharing a slot are mostly rejected
        // without touching their characters. The full comparison still decides, since different
        // texts can share a hash.
        if (m_textHashes[static_cast<size_t>(index)] == hash && std::string_view(node.text, node.length) == text) {
            Touch(index);
            return node.id;
        }
    }
}

// ---- CTeskTable: open and close -------------------------------------------------------------------------------

CTeskTable::CTeskTable()
{
    m_header.Reset();
}

CTeskTable::~CTeskTable()
{
    CTeskTable::Close();
}

// Run before each file is opened, so that OpenLoaded starts from an empty header, record set and
// text cache whatever the previous table left.
void CTeskTable::ResetState()
{
    m_header.Reset();
    m_recordSet.SetBitCount(0);
    m_currentRecord = -1;
    m_lastRecord = 0;
    m_textCache.Reset();
}

// Any table still open is closed first. The path may be replaced by the resolveUpdatedPath hook
// from the settings, if one is set, and the file actually opened is the one it names.
bool CTeskTable::Open(const std::string& path)
{
    CTeskWaitCursor wait;
    if (m_open)
        Close();
    const CTeskSettings& settings = TeskSettings();
    const std::string resolved = settings.resolveUpdatedPath ? settings.resolveUpdatedPath(path) : path;
    ResetState();
    if (!OpenFile(resolved))
        return false;
    return OpenLoaded();
}

bool CTeskTable::OpenFromMemory(const void* data, size_t size)
{
    if (m_open)
        Close();
    ResetState();
    if (!OpenFileBytes(data, size))
        return false;
    return OpenLoaded();
}

// Used by OpenLoaded for every rejection. Some of its checks run after m_open was set to true, so
// the flag is taken back here before the rest is torn down.
void CTeskTable::FailOpen()
{
    m_open = false;
    Close();
}

// Common second half of both ways to open. Nothing in the header is believed until it has been
// checked against the file length, as later code indexes straight into FileData with these
// offsets.
bool CTeskTable::OpenLoaded()
{
    uint8_t header[kTeskHeaderSize];
    if (ReadDirect(header, kTeskHeaderSize, 0) != kTeskHeaderSize || !m_header.Parse(header, sizeof header) ||
        !m_header.HasSignature()) {
        FailOpen();
        return false;
    }

    // Counts, and every block inside the file.
    const int64_t fileLength = GetFileLength();
    // Counts and sizes are widened to 64 bits so that sums such as offset + size and 4 * (records
    // + 1) cannot wrap around and pass the checks.
    const int64_t records = m_header.RecordCount;
    const int64_t fields = m_header.FieldCount;
    bool ok = records >= 0 && fields >= 0;
    for (int b = 0; ok && b < kTeskBlockCount; ++b) {
        const int64_t size = BlockSize(b);
        const int64_t offset = BlockOffset(b);
        // An empty block may carry any offset, since nothing is read from it.
        if (size < 0 || (size > 0 && (offset < 0 || offset + size > fileLength)))
            ok = false;
    }
    // The two offset tables hold their entries; an empty table may leave them empty.
    if (ok && records > 0 && BlockSize(TeskBlockRowOffsets) < 4 * (records + 1))
        ok = false;
    if (ok && fields > 0 && BlockSize(TeskBlockColumnOffsets) < 4 * (fields + 1))
        ok = false;
    if (!ok) {
        FailOpen();
        return false;
    }

    m_open = true;
    const uint8_t* data = FileData();

    // Field names: FieldCount NUL-terminated names inside the block.
    m_fieldNames.clear();
    m_fieldMap.clear();
    if (fields > 0) {
        const int64_t namesSize = BlockSize(TeskBlockFieldNames);
        const char* p = namesSize > 0 ? reinterpret_cast<const char*>(data + BlockOffset(TeskBlockFieldNames)) : nullptr;
        const char* end = p + namesSize;
        // Each name takes at least its NUL, so there cannot be more names than bytes in the block.
        // The cap keeps an absurd field count from reserving memory before the loop finds that
        // names are lacking.
        m_fieldNames.reserve(static_cast<size_t>(std::min<int64_t>(fields, end - p)));
        for (int64_t i = 0; i < fields; ++i) {
            const void* nul = p < end ? std::memchr(p, 0, static_cast<size_t>(end - p)) : nullptr;
            if (!nul) {
                FailOpen();
                return false;
            }
            const char* stop = static_cast<const char*>(nul);
            m_fieldNames.emplace_back(p, stop);
            // Of two fields with the same name, the later index wins in the map, while
            // m_fieldNames keeps both.
            m_fieldMap.insert_or_assign(m_fieldNames.back(), static_cast<int>(i));
            p = stop + 1;
        }
    }
    // With -1 the limit becomes the header's field count, so records are decoded in full until a
    // caller lowers it.
    SetFieldLimit(-1);

    // Column lists: each inside ColumnIndex and not ending before it starts.
    m_columnOffset.assign(static_cast<size_t>(fields), 0);
    m_columnLength.assign(static_cast<size_t>(fields), 0);
    if (fields > 0) {
        const uint8_t* c = data + BlockOffset(TeskBlockColumnOffsets);
        const int64_t indexSize = BlockSize(TeskBlockColumnIndex);
        for (int64_t f = 0; f < fields; ++f) {
            const int64_t start = Int32At(c + 4 * f);
            const int64_t end = Int32At(c + 4 * (f + 1));
            if (start < 0 || end < start || end > indexSize) {
                FailOpen();
                return false;
            }
            // Stored as an absolute file position, ready for ReadAt, whereas the entries in the
            // file count from the start of the column index block. The lists themselves are
            // decoded later, by DecodeColumn.
            m_columnOffset[static_cast<size_t>(f)] = BlockOffset(TeskBlockColumnIndex) + start;
            m_columnLength[static_cast<size_t>(f)] = static_cast<int32_t>(end - start);
        }
    }
    m_columns.assign(static_cast<size_t>(fields), ColumnList{});

    m_currentColumn = -1;
    m_currentKey = -1;
    m_postingRuns.clear();
    m_recordSet.SetBitCount(static_cast<int>(records));
    m_recordSet.ClearAll();
    m_currentRecord = -1;
    // An empty table gets 0 rather than -1, which keeps the range used by GoToRecord valid;
    // LoadRecord then refuses record 0.
    m_lastRecord = records > 0 ? static_cast<int>(records - 1) : 0;
    m_record.Reset(static_cast<int>(fields));
    return true;
}

void CTeskTable::Close()
{
    CTeskFile::Close();
    m_lastRecord = 0;
    m_open = false;
    m_record.Reset(0);
    m_fieldLimit = 0;
    m_currentRecord = -1;
    m_recordSet.ClearAll();
    m_header.Reset();
    // Entries made by AddMissingView point into the bytes of the file just closed.
    m_textCache.Reset();
    m_fieldNames.clear();
    m_fieldMap.clear();
    m_columnOffset.clear();
    m_columnLength.clear();
    m_columns.clear();
    m_currentColumn = -1;
    m_columnBytes.clear();
    m_currentKey = -1;
    m_postingBytes.clear();
    m_postingRuns.clear();
}

// Returns -1 for an unknown name. The lookup is exact as far as the map's own ordering of keys
// goes.
int CTeskTable::GetFieldIndex(std::string_view name) const
{
    auto it = m_fieldMap.find(name);
    return it == m_fieldMap.end() ? -1 : it->second;
}

// ---- Records --------------------------------------------------------------------------------------------------

int CTeskTable::SetFieldLimit(int n)
{
    // Returns the former limit so that a caller can put it back afterwards. The limit is the last
    // field index to decode, not a count: with 2, fields 0 to 2 are kept. A record already loaded
    // is not changed.
    const int previous = m_fieldLimit;
    m_fieldLimit = n == -1 ? m_header.FieldCount : n;
    return previous;
}

// Decodes row n into m_record. The record is reset before anything can fail, so when an open table
// returns false the record is empty, never a leftover of the previous row. A row of zero bytes
// counts as a failure.
bool CTeskTable::LoadRecord(int n)
{
    if (!m_open)
        return false;
    const int fields = m_header.FieldCount;
    m_record.Reset(fields);
    if (n < 0 || n >= m_header.RecordCount)
        return false;

    int available = 0;
    // Eight bytes cover two neighbouring offsets, the start of this row and the start of the next,
    // which is this row's end.
    const uint8_t* range = LocateAt(8, BlockOffset(TeskBlockRowOffsets) + 4 * static_cast<int64_t>(n),
                                    TeskReadRowOffsets, &available);
    if (available != 8)
        return false;
    const int64_t start = Int32At(range);
    const int64_t end = Int32At(range + 4);
    if (start < 0 || end <= start || end > BlockSize(TeskBlockRowData))
        return false;
    const int length = static_cast<int>(end - start);
    const uint8_t* bytes = LocateAt(length, BlockOffset(TeskBlockRowData) + start, TeskReadRowData, &available);
    if (available != length)
        return false;

    // The stream: v != 0 is field + 1, value + v; 0 is followed by s and d: field + s, value + d.
    const uint8_t* p = bytes;
    // Both running sums start at 0, so a value for field 0 needs the long form. The items 0 0 10,
    // 5, 0 0 3 give field 0 at pool offset 10, field 1 at 15 and field 1 again at 18.
    const uint8_t* stop = p + length;
    const int64_t poolSize = BlockSize(TeskBlockStringPool);
    const uint8_t* pool = poolSize > 0 ? FileData() + BlockOffset(TeskBlockStringPool) : nullptr;
    // Decoding ends before the first field above the limit; a field beyond the table's is bad.
    const int64_t fieldStop = std::min<int64_t>(static_cast<int64_t>(m_fieldLimit) + 1, fields);
    // Every value takes at least one byte, so the record holds at most length values.
    CTeskRecord& record = m_record;
    const size_t room = std::min<size_t>(static_cast<size_t>(length), CTeskRecord::kMaxValues);
    // The vector only grows, so moving from record to record soon stops allocating. The raw
    // pointers below must be taken after this resize.
    if (record.m_values.size() < room)
        record.m_values.resize(room);
    CTeskRecord::Pair* out = record.m_values.data();
    int32_t* first = record.m_firstPos.data();
    size_t count = 0;
    int64_t lastField = -1;
    int64_t field = 0;
    int64_t value = 0;
    bool bad = false;
    // While three whole items (5 bytes each) and the 8-byte loads fit, items are decoded
    // without bound checks; the tail goes item by item.
    const uint8_t* fastStop = length >= 18 ? stop - 18 : p;
    for (;;) {
        int32_t v = 0;
        int len = 0;
        if (p < fastStop) {
            len = TryDecodePackedInt8(p, &v);
            if (len == 0) {
                bad = true;
                break;
            }
            p += len;
            if (v != 0) {
                field += 1;
                value += v;
            } else {
                // The long form; its field step nearly always fits one byte.
                int32_t step = p[0] & 63;
                // A set 0x80 means the item ends in this byte, and 0x40 is its sign: 0x83 is a
                // step of 3, 0xC3 a step of -3. Negative steps are refused because fields must not
                // go backwards; m_firstPos relies on the values of one field standing together.
                if (p[0] & 0x80) {
                    len = 1;
                    if ((p[0] & 0x40) && step != 0) {
                        bad = true;
                        break;
                    }
                } else {
                    len = TryDecodePackedInt8(p, &step);
                    if (len == 0 || step < 0) {
                        bad = true;
                        break;
                    }
                }
                int32_t d = 0;
                const int len2 = TryDecodePackedInt8(p + len, &d);
                if (len2 == 0) {
                    bad = true;
                    break;
                }
                p += len + len2;
                field += step;
                value += d;
            }
        } else {
            if (p >= stop)
                break;
            len = TryDecodePackedInt(p, static_cast<size_t>(stop - p), &v);
            if (len == 0) {
                bad = true;
                break;
            }
            p += len;
            if (v != 0) {
                field += 1;
                value += v;
            } else {
                int32_t step = 0;
                int32_t d = 0;
                len = TryDecodePackedInt(p, static_cast<size_t>(stop - p), &step);
                if (len == 0) {
                    bad = true;
                    break;
                }
                p += len;
                len = TryDecodePackedInt(p, static_cast<size_t>(stop - p), &d);
                if (len == 0 || step < 0) {
                    bad = true;
                    break;
                }
                p += len;
                field += step;
                value += d;
            }
        }
        // Passing the limit is a normal end, and the remaining bytes are not examined. With a
        // limit of 2 in a table of 10 fields, an item for field 3 stops the loop and the record is
        // good, but a jump to field 12 makes it bad.
        if (field >= fieldStop) {
            bad = field >= fields;
            break;
        }
        // A negative offset becomes a huge unsigned number, so one comparison covers both ends of
        // the pool; with an empty pool every value fails. A record with more than kMaxValues
        // values is refused as a whole rather than cut.
        if (static_cast<uint64_t>(value) >= static_cast<uint64_t>(poolSize) || count >= room) {
            bad = true;
            break;
        }
        // The texts are read next: start fetching them from memory now, all at once.
        __builtin_prefetch(pool + value);
        out[count] = {static_cast<int32_t>(field), static_cast<int32_t>(value)};
        // A step of 0 adds another value to the same field, and only the first one's position is
        // recorded.
        if (field != lastField) {
            first[field] = static_cast<int32_t>(count);
            lastField = field;
        }
        ++count;
    }
    if (bad) {
        // Some entries of m_firstPos may already be set, and they must not survive into a record
        // that counts as empty.
        record.Reset(fields);
        return false;
    }
    // The narrowing holds only as long as kMaxValues fits in 16 bits.
    record.m_valueCount = static_cast<uint16_t>(count);
    record.m_lastField = static_cast<int>(lastField);
    return true;
}

// ---- Texts ----------------------------------------------------------------------------------------------------

const char* CTeskTable::ReadText(int offset, int cacheFlag)
{
    // The result stays valid until the next call on any table, as the buffer is shared; callers
    // that need it longer must copy it. With cacheFlag set the text is also cached under its
    // offset, and since AddMissing does not look for duplicates, the caller must have checked that
    // the offset is not cached.
    g_textBuffer[0] = '\0';
    g_textBuffer[kTeskMaxText] = '\0';
    if (offset < 0) {
        if (cacheFlag)
            m_textCache.AddMissing(offset, {});
        return kEmptyText;
    }
    // At most 256 bytes, and never past the end of the pool.
    const int64_t poolSize = m_open ? BlockSize(TeskBlockStringPool) : 0;
    size_t length = 0;
    const char* view = nullptr; // the text in the pool, when its NUL lies inside the bytes read
    if (offset < poolSize) {
        const int want = static_cast<int>(std::min<int64_t>(kTeskMaxText, poolSize - offset));
        int available = 0;
        const uint8_t* text = LocateAt(want, BlockOffset(TeskBlockStringPool) + offset, TeskReadText, &available);
        if (text) {
            // Copy eight bytes at a time up to the word that holds the NUL.
            const size_t limit = static_cast<size_t>(available);
            bool found = false;
            size_t i = 0;
            for (; i + 8 <= limit; i += 8) {
                uint64_t raw;
                std::memcpy(&raw, text + i, sizeof raw);
                std::memcpy(g_textBuffer + i, &raw, sizeof raw);
                const uint64_t word = LittleEndian64(raw); // byte k of the text in bits 8k..8k+7
                // For "abc" and its NUL, the marker is bit 31, and 31 >> 3 gives length 3. Borrows
                // in the subtraction can put false marks only above the first zero byte, so the
                // lowest mark is exact.
                const uint64_t zero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
                if (zero != 0) { // its lowest marked byte is the first NUL
                    length = i + static_cast<size_t>(__builtin_ctzll(zero) >> 3);
                    found = true;
                    break;
                }
            }
            // Handles the last bytes that do not fill a word. If there is still no NUL, the text
            // is cut at the limit, view stays null, and the cache gets a terminated copy instead
            // of a pointer into the pool.
            if (!found) {
                for (; i < limit && text[i] != 0; ++i)
                    g_textBuffer[i] = static_cast<char>(text[i]);
                length = i;
                found = i < limit;
            }
            if (found)
                view = reinterpret_cast<const char*>(text);
        }
    }
    g_textBuffer[length] = '\0';
    if (cacheFlag) {
        // The pool stays mapped while the table is open, and the cache is emptied with it.
        if (view)
            m_textCache.AddMissingView(offset, view, length);
        else
            m_textCache.AddMissing(offset, std::string_view(g_textBuffer, length));
    }
    return g_textBuffer;
}

// Text views in the cache point into the bytes being released, so they must be dropped with them.
void CTeskTable::FileBytesReleased()
{
    m_textCache.Reset();
}

// Returns the pool offset of a text, or -1. With allowNext, a text that is absent yields the first
// one greater than it, if there is one. The search depends on the pool being sorted by unsigned
// byte value, which is how string_view compares.
int CTeskTable::FindString(const char* text, int /*flag*/, bool allowNext)
{
    if (!m_open || !text)
        return -1;
    const std::string_view target(text);
    // A cached 0 means a miss or the text at offset 0, and in both cases the search below gives
    // the answer.
    if (const int cached = m_textCache.FindText(target))
        return cached;

    // Lower bound over the sorted pool. lo is always the start of a text and every text before
    // it is smaller than target; hi is a text start (or the end) and no text from hi on is.
    const int64_t size = BlockSize(TeskBlockStringPool);
    if (size <= 0)
        return -1;
    const uint8_t* pool = FileData() + BlockOffset(TeskBlockStringPool);
    auto textAt = [&](int64_t s) {
        const void* nul = std::memchr(pool + s, 0, static_cast<size_t>(size - s));
        const int64_t len = nul ? static_cast<const uint8_t*>(nul) - (pool + s) : size - s;
        return std::string_view(reinterpret_cast<const char*>(pool + s), static_cast<size_t>(len));
    };
    int64_t lo = 0;
    int64_t hi = size;
    // Take a pool of "ant", "bee" and "cat", starting at 0, 4 and 8, size 12, and the target
    // "bee". The midpoint 6 moves on to 8, "cat" is not smaller, so hi is 8; then 4 gives "bee"
    // and hi is 4; then the midpoint 2 falls back to 0, "ant" is smaller, and lo reaches 4.
    while (lo < hi) {
        int64_t s = lo + (hi - lo) / 2;
        if (s > lo && pool[s - 1] != 0) {
            // Inside a text: go on to the next text start before hi.
            const void* nul = std::memchr(pool + s, 0, static_cast<size_t>(hi - s));
            s = nul ? static_cast<const uint8_t*>(nul) - pool + 1 : hi;
        }
        // The midpoint lay in the last text before hi, so the first text of the range is tried
        // instead. That either moves lo past it or brings hi down to lo, so the range shrinks on
        // every pass.
        if (s >= hi)
            s = lo;
        const std::string_view candidate = textAt(s);
        // The last text may lack its NUL, and the extra 1 would then put lo past the end of the
        // pool.
        if (candidate < target)
            lo = std::min<int64_t>(s + static_cast<int64_t>(candidate.size()) + 1, size);
        else
            hi = s;
    }
    if (hi >= size)
        return -1;
    if (!allowNext && textAt(hi) != target)
        return -1;
    return static_cast<int>(hi);
}

// ---- Key index --------------------------------------------------------------------------------------------------

CTeskTable::ColumnList& CTeskTable::DecodeColumn(int field)
{
    ColumnList& column = m_columns[static_cast<size_t>(field)];
    if (column.decoded)
        return column;
    // Set before reading, so a list that cannot be read or decoded stays empty and is not tried
    // again until the table is reopened.
    column.decoded = true;
    const int length = m_columnLength[static_cast<size_t>(field)];
    m_columnBytes.resize(static_cast<size_t>(length));
    if (length > 0 && ReadAt(m_columnBytes.data(), length, m_columnOffset[static_cast<size_t>(field)],
                             TeskReadColumn) != length) {
        m_columnBytes.clear();
        return column;
    }
    // Pairs (key delta, posting delta); the running key starts at -1, the position at 0. A list
    // that is cut, holds an odd item count or runs out of range has no keys.
    const uint8_t* p = m_columnBytes.data();
    const uint8_t* end = p + length;
    int64_t key = -1;
    int64_t position = 0;
    bool bad = false;
    // The pairs (3, 0), (4, 10), (1, 6) give the keys 2, 6, 7 and the positions 0, 10, 16. Key 2
    // then owns posting bytes 0 to 9 and key 6 bytes 10 to 15; the last pair only supplies the
    // closing position.
    while (p < end) {
        int32_t k = 0;
        int32_t d = 0;
        int len = TryDecodePackedInt(p, static_cast<size_t>(end - p), &k);
        if (len == 0) {
            bad = true;
            break;
        }
        p += len;
        len = TryDecodePackedInt(p, static_cast<size_t>(end - p), &d);
        if (len == 0) {
            bad = true;
            break;
        }
        p += len;
        key += k;
        position += d;
        if (key < -1 || key > INT32_MAX || position < INT32_MIN || position > INT32_MAX) {
            bad = true;
            break;
        }
        // Keys out of order are accepted, but FindKey must then scan the list instead of using a
        // binary search.
        if (!column.keys.empty() && key < column.keys.back())
            column.sorted = false;
        column.keys.push_back(static_cast<int32_t>(key));
        column.positions.push_back(position);
    }
    if (bad) {
        column.keys.clear();
        column.positions.clear();
    }
    m_columnBytes.clear();
    return column;
}

bool CTeskTable::SelectColumn(int field)
{
    if (!m_open || field < 0 || field >= m_header.FieldCount)
        return false;
    // Selecting the same column again keeps the postings already loaded for its current key.
    if (field == m_currentColumn)
        return true;
    m_currentColumn = field;
    DecodeColumn(field);
    m_postingBytes.clear();
    m_postingRuns.clear();
    // The same key number in another column has other postings, so LoadPostings must not take the
    // old runs for a match.
    m_currentKey = -1;
    return true;
}

int CTeskTable::FindKey(int key)
{
    // Returns the key's index in the selected column's list, the first one if the key occurs more
    // than once, or -1. The closing pair can be found too; LoadPostings turns it down.
    if (m_currentColumn < 0 || key < 0)
        return -1;
    const ColumnList& column = m_columns[static_cast<size_t>(m_currentColumn)];
    if (column.sorted) {
        auto it = std::lower_bound(column.keys.begin(), column.keys.end(), key);
        if (it != column.keys.end() && *it == key)
            return static_cast<int>(it - column.keys.begin());
        return -1;
    }
    auto it = std::find(column.keys.begin(), column.keys.end(), key);
    return it == column.keys.end() ? -1 : static_cast<int>(it - column.keys.begin());
}

int CTeskTable::GetPairValue(int n, bool second)
{
    // Returns the key, or with second set the posting position. A 0 may be a stored value or mean
    // that no column is selected or n is out of range.
    if (m_currentColumn < 0)
        return 0;
    const ColumnList& column = m_columns[static_cast<size_t>(m_currentColumn)];
    if (n < 0 || static_cast<size_t>(n) >= column.keys.size())
        return 0;
    return second ? static_cast<int>(column.positions[static_cast<size_t>(n)]) : column.keys[static_cast<size_t>(n)];
}

// Fills m_postingRuns with the records that hold the key in the selected column, as ascending
// ranges with both ends included. SelectColumn must have been called first.
bool CTeskTable::LoadPostings(int key)
{
    if (!m_open)
        return false;
    // A key that failed left no runs behind, so asking for it again gives false without another
    // search.
    if (key == m_currentKey)
        return !m_postingRuns.empty();
    m_currentKey = key;
    m_postingBytes.clear();
    m_postingRuns.clear();
    const int i = FindKey(key);
    if (i < 0)
        return false;
    const ColumnList& column = m_columns[static_cast<size_t>(m_currentColumn)];
    if (static_cast<size_t>(i) + 1 >= column.positions.size())
        return false; // no closing pair
    const int64_t start = column.positions[static_cast<size_t>(i)];
    const int64_t end = column.positions[static_cast<size_t>(i) + 1];
    if (start < 0 || end < start || end > BlockSize(TeskBlockPostings))
        return false;
    const int length = static_cast<int>(end - start);
    m_postingBytes.resize(static_cast<size_t>(length));
    if (length > 0 &&
        ReadAt(m_postingBytes.data(), length, BlockOffset(TeskBlockPostings) + start, TeskReadPostings) != length) {
        m_postingBytes.clear();
        return false;
    }

    // Gaps (d >= 0) and runs (d < 0: records r .. r - d); every record must be a record of
    // the table, or the key is treated as absent.
    const int64_t records = m_header.RecordCount;
    const uint8_t* p = m_postingBytes.data();
    const uint8_t* stop = p + length;
    // Starting at -1 makes a first gap of 1 mean record 0. The items 3, 2, -4, 5 give record 2,
    // record 4, the run 4 to 8 and record 13, stored as (2,2), (4,8), (13,13).
    int64_t r = -1;
    while (p < stop) {
        int32_t d = 0;
        const int len = TryDecodePackedInt(p, static_cast<size_t>(stop - p), &d);
        if (len == 0)
            break;
        p += len;
        int64_t first = r;
        int64_t last = r;
        if (d >= 0) {
            r += d;
            first = last = r;
        } else {
            last = r - static_cast<int64_t>(d);
            r = last;
        }
        if (first < 0 || last >= records) {
            // A null p can never equal stop, so the test after the loop catches this case together
            // with an item that could not be decoded, where p stops short.
            p = nullptr;
            break;
        }
        // Touching or overlapping ranges are joined, so the stored runs are ascending with at
        // least one record between them. The AND case in SelectByKey relies on that order.
        if (!m_postingRuns.empty() && m_postingRuns.back().second + 1 >= first)
            m_postingRuns.back().second = std::max<int32_t>(m_postingRuns.back().second, static_cast<int32_t>(last));
        else
            m_postingRuns.emplace_back(static_cast<int32_t>(first), static_cast<int32_t>(last));
    }
    if (p != stop) {
        m_postingBytes.clear();
        m_postingRuns.clear();
        return false;
    }
    return true;
}

// Lists a field's keys without changing the selected column or its postings; the decoded list is
// shared with SelectColumn.
bool CTeskTable::GetFieldKeys(int field, std::vector<int>& keys)
{
    keys.clear();
    if (!m_open || field < 0 || field >= m_header.FieldCount)
        return false;
    const ColumnList& column = DecodeColumn(field);
    // The last pair closes the list.
    if (column.keys.size() > 1)
        keys.assign(column.keys.begin(), column.keys.end() - 1);
    return true;
}

// ---- Record set ---------------------------------------------------------------------------------------------------

bool CTeskTable::SelectByKey(int op, int field, int key)
{
    CTeskWaitCursor wait;
    if (!m_open)
        return false;
    if (op == TeskSelectNew)
        m_recordSet.ClearAll();
    if (!SelectColumn(field) || !LoadPostings(key))
        return true;
    const int n = m_recordSet.GetBitCount();
    int64_t last = -1;
    for (const auto& [first, end] : m_postingRuns) {
        const int count = end - first + 1;
        switch (op) {
        case TeskSelectNew:
            m_recordSet.SetRange(first, count, 1);
            break;
        case TeskSelectAnd:
            // AND clears what lies between the runs and leaves the runs untouched. With 10 records
            // and runs 2 to 4 and 7 to 7, it clears 0 to 1 and 5 to 6 here, and 8 to 9 after the
            // loop.
            if (last + 1 < first)
                m_recordSet.SetRange(static_cast<int>(last + 1), static_cast<int>(first - last - 1), 0);
            last = std::max<int64_t>(last, end);
            break;
        case TeskSelectOr:
            m_recordSet.OrRange(first, count, 1);
            break;
        case TeskSelectAndNot:
            m_recordSet.AndRange(first, count, 0);
            break;
        default:
            break;
        }
    }
    if (op == TeskSelectAnd && last + 1 < n)
        m_recordSet.SetRange(static_cast<int>(last + 1), static_cast<int>(n - last - 1), 0);
    return true;
}

void CTeskTable::SelectAll(int flag)
{
    if (!m_open)
        return;
    m_recordSet.SetRange(0, m_recordSet.GetBitCount(), flag);
}

void CTeskTable::SetRecordFlag(int record, int flag)
{
    if (!m_open || record < 0 || record >= m_header.RecordCount)
        return;
    m_recordSet.SetBit(record, flag);
}

bool CTeskTable::IsRecordSelected(int record) const
{
    if (!m_open || record < 0 || record >= m_header.RecordCount)
        return false;
    return m_recordSet.GetBit(record) != 0;
}

int CTeskTable::GoToRecord(int n)
{
    // Out-of-range numbers go to the nearest end of the table. The returned number says where the
    // table now stands, not whether the record could be decoded.
    m_currentRecord = std::clamp(n, 0, std::max(m_lastRecord, 0));
    LoadRecord(m_currentRecord);
    return m_currentRecord;
}

int CTeskTable::GoToSelected(int k)
{
    // Unlike in GoToRecord, the number is not clamped. If FindNth gives one that is no record of
    // the table, LoadRecord refuses it and the record is left empty.
    m_currentRecord = m_recordSet.FindNth(k);
    LoadRecord(m_currentRecord);
    return m_currentRecord;
}

bool CTeskTable::SetRecordSet(const CBitArray& bits)
{
    // The set must keep one bit per record, so an array of another size is refused and the current
    // set stays as it is.
    if (bits.GetBitCount() != m_recordSet.GetBitCount())
        return false;
    return bits.CopyTo(&m_recordSet);
}

bool CTeskTable::GetRecordSet(CBitArray& bits) const
{
    return m_recordSet.CopyTo(&bits);
}

bool CTeskTable::LoadRecordSet(const std::string& path)
{
    return m_recordSet.LoadFromFile(path, true);
}

bool CTeskTable::SaveRecordSet(const std::string& path)
{
    return m_recordSet.SaveToFile(path);
}
