// One bit per record: the record-selection set of a table, saved and loaded as a .flt file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBitArray {
public:
    CBitArray();
    explicit CBitArray(int bitCount);
    virtual ~CBitArray() = default;

    // n bits in n / 8 + 1 bytes (at least one byte); added bits are 0, kept bits keep their value.
    virtual void SetBitCount(int n);
    virtual int GetBitCount() const { return m_bitCount; }
    int GetByteCount() const { return static_cast<int>(m_bytes.size()); }
    // The bytes: bit i in byte i / 8 under mask 0x80 >> (i % 8); spare bits of the last byte are 0.
    const uint8_t* GetData() const { return m_bytes.data(); }

    // Single bits; positions outside 0..n-1 read as 0 and are ignored when written.
    int GetBit(int i) const;
    void SetBit(int i, int flag);
    void AndBit(int i, int flag);
    void OrBit(int i, int flag);

    // Bits start .. start+count-1, clipped to 0..n-1.
    void SetRange(int start, int count, int flag);
    void AndRange(int start, int count, int flag);
    void OrRange(int start, int count, int flag);
    void ClearAll();

    // Set bits among bits 0 .. limit-1 (limit 0, or above n: all bits); kept as the last count.
    int GetCount(int limit = 0);
    int GetLastCount() const { return m_lastCount; }
    // Forward: the first set bit above from (from -1: the first set bit); backward: the first set
    // bit below from. -1 when there is none.
    int FindNext(int from, bool forward = true) const;
    // The k-th set bit counting from 1 (k <= 1: the first); -1 when fewer than k bits are set.
    int FindNth(int k) const;

    // other becomes an exact copy; false for a null target.
    bool CopyTo(CBitArray* other) const;
    bool operator==(const CBitArray& other) const
    {
        return m_bitCount == other.m_bitCount && m_bytes == other.m_bytes;
    }

    // The .flt file: int32 byte count, int32 bit count, int32 array size, then the bytes. Written
    // atomically; false when the file could not be written.
    bool SaveToFile(const std::string& path) const;
    // With verify, the file's three counts must equal the current ones. A file that does not fit
    // is refused (false) and leaves the set unchanged.
    bool LoadFromFile(const std::string& path, bool verify);

private:
    void ApplyRange(int start, int count, bool set);

    std::vector<uint8_t> m_bytes;
    int m_bitCount = 0;
    int m_lastCount = 0;
};
