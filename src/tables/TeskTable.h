// One open table file: field directory, one loaded record, texts through a per-table cache and
// one shared buffer, string-pool search, and record selection by key through the column index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tables/BitArray.h"
#include "tables/TeskFile.h"

// First argument of SelectByKey.
enum TeskSelectOp : int {
    TeskSelectNew = 0,    // clear the set, then set the key's records
    TeskSelectAnd = 1,    // keep only records that are set and in the key's list
    TeskSelectOr = 2,     // add the key's records
    TeskSelectAndNot = 3, // remove the key's records
};

// Pattern test of the line search: '?' takes any one character, '*' ends the pattern with a
// match whatever follows; other characters match ignoring the case of ASCII letters.
bool MatchWildcard(const char* pattern, const char* text);

// The value index of the loaded record: (field, value) per position in stream order.
class CTeskRecord {
public:
    static constexpr int kMaxValues = 65535;

    void Reset(int fieldCount);
    // False when the record already holds kMaxValues values or field is outside the fields.
    bool Add(int field, int value)
    {
        if (m_valueCount >= kMaxValues || field < 0 || field >= m_fieldCount)
            return false;
        if (m_valueCount == m_values.size())
            m_values.resize(m_values.size() * 2 + 16);
        m_values[m_valueCount] = {field, value};
        if (field != m_lastField) {
            m_firstPos[static_cast<size_t>(field)] = m_valueCount;
            m_lastField = field;
        }
        ++m_valueCount;
        return true;
    }
    // Position of the field's first value, -1 when none or outside the fields.
    int GetFirstPos(int field) const
    {
        return field < 0 || field >= m_fieldCount ? -1 : m_firstPos[static_cast<size_t>(field)];
    }
    // Value (a string-pool offset) at position, -1 outside 0 .. value count - 1.
    int GetValueAt(int position) const
    {
        return position < 0 || position >= m_valueCount ? -1 : m_values[static_cast<size_t>(position)].value;
    }
    // Field of the value at position, -1 outside.
    int GetFieldAt(int position) const
    {
        return position < 0 || position >= m_valueCount ? -1 : m_values[static_cast<size_t>(position)].field;
    }
    int GetValueCount() const { return m_valueCount; }
    int GetFieldCount() const { return m_fieldCount; }

private:
    friend class CTeskTable; // decodes a record stream straight into the arrays
    struct Pair {
        int32_t field;
        int32_t value;
    };
    uint16_t m_valueCount = 0;
    int m_fieldCount = 0;
    int m_lastField = -1;
    std::vector<Pair> m_values; // field and value per position; its size is only capacity
    std::vector<int32_t> m_firstPos;
};

// Texts by string-pool offset, least recently used out first (2500 entries). Entries are found
// by id through an open-addressing index; the index by text is rebuilt when a search needs it.
// An entry either views text that outlives it (the mapped string pool) or owns a copy.
class CStringCache {
public:
    static constexpr int kNodeCount = 2500;

    CStringCache();
    CStringCache(const CStringCache&) = delete;
    CStringCache& operator=(const CStringCache&) = delete;

    void Reset();
    void Add(int id, std::string_view text);
    // Add for an id known not to be cached; the text is copied.
    void AddMissing(int id, std::string_view text);
    // Add for an id known not to be cached, of length bytes at text followed by a NUL, which
    // stay valid until the next Reset.
    void AddMissingView(int id, const char* text, size_t length);
    // Id of the entry holding text (it becomes most recently used), 0 when absent.
    int FindText(std::string_view text);
    // Text of the entry holding id (it becomes most recently used), null when absent.
    const char* FindId(int id)
    {
        const int node = FindIdNode(id);
        if (node < 0)
            return nullptr;
        Touch(node);
        return m_nodes[static_cast<size_t>(node)].text;
    }

private:
    static constexpr int kSlotBits = 14; // 16384 slots for 2500 entries
    static constexpr int kSlotCount = 1 << kSlotBits;
    struct Link {
        int16_t prev;
        int16_t next;
    };
    struct Node {
        const char* text = "";
        int32_t id = -1;
        uint32_t length = 0;
    };
    struct IdSlot {
        int32_t id;
        int32_t node; // -1 = free
    };
    static size_t HomeSlot(int32_t id) { return (static_cast<uint32_t>(id) * 0x9E3779B1u) >> (32 - kSlotBits); }
    int FindIdNode(int32_t id) const
    {
        for (size_t slot = HomeSlot(id);; slot = (slot + 1) & (kSlotCount - 1)) {
            const IdSlot entry = m_idSlots[slot];
            if (entry.id == id && entry.node >= 0)
                return entry.node;
            if (entry.node < 0)
                return -1;
        }
    }
    void Touch(int index)
    {
        if (index == m_head)
            return;
        Link* links = m_links.data();
        Link& link = links[index];
        // Unlink, then insert just before head and make it head.
        links[link.prev].next = link.next;
        links[link.next].prev = link.prev;
        Link& head = links[m_head];
        link.next = static_cast<int16_t>(m_head);
        link.prev = head.prev;
        links[head.prev].next = static_cast<int16_t>(index);
        head.prev = static_cast<int16_t>(index);
        m_head = index;
    }
    // The least recently used node, emptied and made head, for a new entry of id.
    Node& TakeNode(int id);
    void EraseId(int node);
    void InsertId(int node);
    void BuildTextIndex();

    std::vector<Node> m_nodes;
    std::vector<Link> m_links; // the use-order ring, apart from the texts so it stays compact
    std::vector<std::string> m_copies; // owned texts per node, for entries that are not views
    std::vector<size_t> m_textHashes;  // per node, for the text index
    int m_head = 0;
    std::vector<IdSlot> m_idSlots;     // linear probing
    std::vector<int16_t> m_textSlots;  // node per slot, -1 = free; valid while m_textIndexValid
    bool m_textIndexValid = false;
    bool m_clean = false;
};

class CTeskTable : public CTeskFile {
public:
    // One bit per record: the records the caller works on. Empty after Open.
    CBitArray m_recordSet;
    // Highest valid record number (RecordCount - 1), 0 for an empty or closed table.
    int m_lastRecord = 0;
    // The record the table is positioned on; -1 after construction, Open and Close.
    int m_currentRecord = -1;

    CTeskTable();
    ~CTeskTable() override;

    // Opens a table file (through the settings' resolveUpdatedPath). False for a missing file, a
    // short header, a wrong signature, or counts, offsets and sizes that do not fit the file.
    virtual bool Open(const std::string& path);
    // Opens table bytes held in memory (copied), with the same checks.
    bool OpenFromMemory(const void* data, size_t size);
    void Close() override;
    bool IsOpen() const { return m_open; }

    const TeskHeader& GetHeader() const { return m_header; }
    int GetRecordCount() const { return m_open ? m_header.RecordCount : 0; }
    int GetFieldCount() const { return m_open ? m_header.FieldCount : 0; }
    const std::vector<std::string>& GetFieldNames() const { return m_fieldNames; }
    // Field number by exact (case-sensitive) name, -1 when absent.
    int GetFieldIndex(std::string_view name) const;

    // Loads record n into the value index. False (with no values) when the table is closed, n is
    // outside the records, or the record's bytes are empty, outside their block or malformed.
    virtual bool LoadRecord(int n);
    // LoadRecord decodes fields 0..n only (-1: all fields); returns the previous limit.
    int SetFieldLimit(int n);

    // The loaded record's values: the position of a field's first value (-1 when none); further
    // values of the field follow at the next positions (GetFieldAt tells where they end).
    int GetValuePos(int field) const { return m_record.GetFirstPos(field); }
    int GetValueAt(int position) const { return m_record.GetValueAt(position); }
    int GetFieldAt(int position) const { return m_record.GetFieldAt(position); }
    int GetValueCount() const { return m_record.GetValueCount(); }

    // The text at a string-pool offset: the empty text for -1, otherwise from the text cache or
    // read into one buffer shared by all tables (valid until the next GetText of any table).
    // With cacheFlag the text is cached. A text ends at its NUL, after 256 bytes or at the end
    // of the pool.
    const char* GetText(int offset, int cacheFlag = 1)
    {
        if (offset == -1)
            return "";
        if (const char* cached = m_textCache.FindId(offset))
            return cached;
        return ReadText(offset, cacheFlag);
    }
    // The pool offset of text; with allowNext, of the first pool text not smaller than text.
    // -1 when there is none. flag is not used.
    int FindString(const char* text, int flag = 1, bool allowNext = false);

    // ---- Record selection ----
    // Applies the key's posting list of field to the record set. 0 when the table is not open,
    // else 1; an absent key or field changes nothing (after the clear of TeskSelectNew).
    bool SelectByKey(int op, int field, int key);
    void SelectAll(int flag);
    void SetRecordFlag(int record, int flag);
    bool IsRecordSelected(int record) const;
    // Positions on record n clipped to 0 .. m_lastRecord and loads it; returns the position.
    int GoToRecord(int n);
    // Positions on the k-th selected record (k <= 1: the first) and loads it; -1 when fewer
    // than k records are selected.
    int GoToSelected(int k);
    bool SetRecordSet(const CBitArray& bits);
    bool GetRecordSet(CBitArray& bits) const;
    bool LoadRecordSet(const std::string& path);
    bool SaveRecordSet(const std::string& path);

    // The keys (pool offsets) of a field's column list in list order; false for a field outside
    // the table. A malformed list has no keys.
    bool GetFieldKeys(int field, std::vector<int>& keys);

protected:
    void FileBytesReleased() override;
    // Key index: the current column list and the current key's posting list.
    bool SelectColumn(int field);
    int FindKey(int key);
    int GetPairValue(int n, bool second);
    bool LoadPostings(int key);

private:
    struct ColumnList {
        bool decoded = false;
        bool sorted = true;
        std::vector<int32_t> keys;      // running keys per pair (the closing pair included)
        std::vector<int64_t> positions; // running posting positions per pair
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // GetText of an offset that is not cached.
    const char* ReadText(int offset, int cacheFlag);
    void ResetState();
    bool OpenLoaded();
    void FailOpen();
    ColumnList& DecodeColumn(int field);
    int64_t BlockOffset(int block) const { return m_header.Blocks[block].offset; }
    int64_t BlockSize(int block) const { return m_header.Blocks[block].size; }

    bool m_open = false;
    TeskHeader m_header;
    std::vector<std::string> m_fieldNames;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> m_fieldMap;
    std::vector<int64_t> m_columnOffset; // absolute file offset of each field's column list
    std::vector<int32_t> m_columnLength;
    std::vector<ColumnList> m_columns;
    int m_currentColumn = -1;
    std::vector<uint8_t> m_columnBytes;
    int m_currentKey = -1;
    std::vector<uint8_t> m_postingBytes;
    std::vector<std::pair<int32_t, int32_t>> m_postingRuns; // first and last record of each run
    int m_fieldLimit = 0;
    CTeskRecord m_record;
    CStringCache m_textCache;
};
