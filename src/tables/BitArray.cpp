/*
 * Keeps a set of record numbers as packed bits, with range writes, counting and searching, and
 * stores it in a small file. Writes are clipped to the bit count, and SetBitCount clears the spare
 * bits behind the last valid one. FindNth and operator== look at whole bytes and rely on those
 * spare bits being 0, so new code that writes bytes directly must clear them too. Loading checks
 * the whole file before it touches the current bits.
 */
#include "tables/BitArray.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bit 0 is the top bit of its byte: i = 10 gives 0x80 >> 2 = 0x20, used on byte 1.
constexpr uint8_t BitMask(int i)
{
    return static_cast<uint8_t>(0x80u >> (i & 7));
}

// Low byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
void PutInt32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetInt32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// write may take only part of the data, so the loop goes on where it stopped. An interrupted call
// is repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const uint8_t* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CBitArray::CBitArray()
{
    SetBitCount(0);
}

CBitArray::CBitArray(int bitCount)
{
    SetBitCount(bitCount);
}

void CBitArray::SetBitCount(int n)
{
    n = std::max(n, 0);
    // For n = 10 this gives 2 bytes, and the mask below is the low byte of 0xFF00 >> 2, 0xC0,
    // which keeps bits 8 and 9. For n = 16 it gives 3 bytes, the last one all spare.
    m_bytes.resize(static_cast<size_t>(n / 8 + 1), 0);
    m_bitCount = n;
    // Bits beyond a reduced count become spare bits, which stay 0.
    if (n % 8 != 0)
        m_bytes.back() &= static_cast<uint8_t>(0xFF00u >> (n % 8));
    else
        m_bytes.back() = 0;
}

int CBitArray::GetBit(int i) const
{
    if (i < 0 || i >= m_bitCount)
        return 0;
    return (m_bytes[static_cast<size_t>(i / 8)] & BitMask(i)) ? 1 : 0;
}

void CBitArray::SetBit(int i, int flag)
{
    if (i < 0 || i >= m_bitCount)
        return;
    if (flag)
        m_bytes[static_cast<size_t>(i / 8)] |= BitMask(i);
    else
        m_bytes[static_cast<size_t>(i / 8)] &= static_cast<uint8_t>(~BitMask(i));
}

void CBitArray::AndBit(int i, int flag)
{
    if (!flag)
        SetBit(i, 0);
}

void CBitArray::OrBit(int i, int flag)
{
    if (flag)
        SetBit(i, 1);
}

void CBitArray::ApplyRange(int start, int count, bool set)
{
    int64_t first = start;
    // Added in 64 bits, so a large start plus count cannot overflow. A count of 0 or less ends at
    // the first >= last test.
    int64_t last = static_cast<int64_t>(start) + count; // one past
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, m_bitCount);
    if (first >= last)
        return;
    int64_t i = first;
    // Leading bits up to a byte boundary, whole bytes, then the trailing bits.
    while (i < last && (i & 7) != 0) {
        SetBit(static_cast<int>(i), set);
        ++i;
    }
    // i is now on a byte boundary or has reached last. For start 3 and count 18, bits 3 to 7 were
    // set singly, byte 1 is filled here, and bits 16 to 20 follow singly.
    const int64_t wholeBytes = (last - i) / 8;
    if (wholeBytes > 0) {
        std::memset(m_bytes.data() + i / 8, set ? 0xFF : 0x00, static_cast<size_t>(wholeBytes));
        i += wholeBytes * 8;
    }
    while (i < last) {
        SetBit(static_cast<int>(i), set);
        ++i;
    }
}

void CBitArray::SetRange(int start, int count, int flag)
{
    ApplyRange(start, count, flag != 0);
}

void CBitArray::AndRange(int start, int count, int flag)
{
    if (!flag)
        ApplyRange(start, count, false);
}

void CBitArray::OrRange(int start, int count, int flag)
{
    if (flag)
        ApplyRange(start, count, true);
}

void CBitArray::ClearAll()
{
    std::fill(m_bytes.begin(), m_bytes.end(), 0);
}

int CBitArray::GetCount(int limit)
{
    const int bits = (limit <= 0 || limit > m_bitCount) ? m_bitCount : limit;
    int count = 0;
    const int whole = bits / 8;
    for (int b = 0; b < whole; ++b)
        count += std::popcount(m_bytes[static_cast<size_t>(b)]);
    // Counts the leading part of a cut byte: for 11 bits the mask is 0xE0, which keeps bits 8 to
    // 10.
    if (bits % 8 != 0)
        count += std::popcount(static_cast<uint8_t>(m_bytes[static_cast<size_t>(whole)] & (0xFF00u >> (bits % 8))));
    // Later changes to the bits do not update this value; it stays until the next GetCount.
    m_lastCount = count;
    return count;
}

int CBitArray::FindNext(int from, bool forward) const
{
    if (forward) {
        // Widened before the addition, so the largest int does not overflow; a from below -1
        // starts at bit 0.
        int64_t i = std::max<int64_t>(static_cast<int64_t>(from) + 1, 0);
        if (i >= m_bitCount)
            return -1;
        // The rest of the first byte, then eight bytes at a time (spare bits are always 0).
        const uint8_t* bytes = m_bytes.data();
        // The shift drops the bits before i, so the leading zeros are the distance from i. With
        // from = 9 and bit 13 the next one set, i is 10, three zeros lead, and the result is 13.
        const uint8_t head = static_cast<uint8_t>(bytes[i / 8] << (i & 7));
        if (head != 0) {
            const int64_t bit = i + std::countl_zero(head);
            return bit < m_bitCount ? static_cast<int>(bit) : -1;
        }
        size_t b = static_cast<size_t>(i / 8) + 1;
        const size_t count = m_bytes.size();
        // The word is only compared with 0, so byte order does not matter. The loop below finds
        // the byte inside it and also handles a tail shorter than eight bytes.
        for (; b + 8 <= count; b += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + b, sizeof word);
            if (word != 0)
                break;
        }
        for (; b < count; ++b) {
            if (bytes[b] != 0) {
                const int64_t bit = static_cast<int64_t>(b) * 8 + std::countl_zero(bytes[b]);
                return bit < m_bitCount ? static_cast<int>(bit) : -1;
            }
        }
        return -1;
    }
    int64_t i = std::min<int64_t>(static_cast<int64_t>(from) - 1, static_cast<int64_t>(m_bitCount) - 1);
    while (i >= 0) {
        // Bits 0 .. i%8 of byte i/8, lowest position in the most significant bit.
        const int keep = static_cast<int>(i & 7) + 1;
        // For from = 12, i is 11 and keep is 4, so the mask 0xF0 keeps bits 8 to 11. The lowest
        // set bit of what remains is the highest position: 0x20 has five trailing zeros, giving 8
        // + 7 - 5 = 10.
        const uint8_t byte =
            static_cast<uint8_t>(m_bytes[static_cast<size_t>(i / 8)] & static_cast<uint8_t>(0xFF00u >> keep));
        if (byte != 0)
            return static_cast<int>((i / 8) * 8 + 7 - std::countr_zero(byte));
        // Moves to the last bit of the byte before; from byte 0 this is -1 and ends the loop.
        i = (i / 8) * 8 - 1;
    }
    return -1;
}

int CBitArray::FindNth(int k) const
{
    int left = std::max(k, 1);
    const int bytes = (m_bitCount + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
        uint8_t byte = m_bytes[static_cast<size_t>(b)];
        const int n = std::popcount(byte);
        // Whole bytes are skipped by their counts. For k = 6 with 4 and 3 bits set in the first
        // two bytes, left drops to 2 and the second set bit of byte 1 is the answer.
        if (n < left) {
            left -= n;
            continue;
        }
        for (int bit = 0; bit < 8; ++bit) {
            if (byte & (0x80u >> bit)) {
                if (--left == 0)
                    return b * 8 + bit;
            }
        }
    }
    return -1;
}

bool CBitArray::CopyTo(CBitArray* other) const
{
    if (!other)
        return false;
    if (other != this) {
        other->m_bytes = m_bytes;
        other->m_bitCount = m_bitCount;
    }
    return true;
}

bool CBitArray::SaveToFile(const std::string& path) const
{
    std::vector<uint8_t> file(12 + m_bytes.size());
    PutInt32(file.data(), static_cast<int32_t>(m_bytes.size()));
    PutInt32(file.data() + 4, m_bitCount);
    PutInt32(file.data() + 8, static_cast<int32_t>(m_bytes.size()));
    std::memcpy(file.data() + 12, m_bytes.data(), m_bytes.size());

    // A temporary file in the same folder, renamed over the target once complete.
    std::string temp = path + ".XXXXXX";
    // The temporary file shares the target's folder because rename replaces a file in one step
    // only within a file system. Until then the old file stays intact.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, file.data(), file.size());
    // mkstemp creates the file for its owner alone; this lets others read it.
    ok = (::fchmod(fd, 0644) == 0) && ok;
    // The call stands left of && so that the descriptor is closed even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool CBitArray::LoadFromFile(const std::string& path, bool verify)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<uint8_t> file;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 12;
    if (ok) {
        // Only what a valid file of at most 2^31 bits can hold is read.
        const size_t want = static_cast<size_t>(std::min<int64_t>(st.st_size, 12 + (int64_t{1} << 28) + 1));
        file.resize(want);
        size_t done = 0;
        while (done < want) {
            const ssize_t n = ::read(fd, file.data() + done, want - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        file.resize(done);
        ok = done >= 12;
    }
    ::close(fd);
    if (!ok)
        return false;

    const int32_t byteCount = GetInt32(file.data());
    const int32_t bitCount = GetInt32(file.data() + 4);
    const int32_t arraySize = GetInt32(file.data() + 8);
    if (verify && (byteCount != GetByteCount() || bitCount != m_bitCount || arraySize != GetByteCount()))
        return false;
    // The counts must describe a bit array, and the bytes must be there.
    if (bitCount < 0 || byteCount != bitCount / 8 + 1 || arraySize != byteCount)
        return false;
    // Extra bytes after the array are accepted; only a shortage is refused.
    if (file.size() - 12 < static_cast<size_t>(arraySize))
        return false;
    m_bytes.assign(file.begin() + 12, file.begin() + 12 + arraySize);
    m_bitCount = bitCount;
    SetBitCount(bitCount); // clears any spare bits the file has set
    return true;
}
