// The framework's collections as thin wrappers over the standard library, with the framework's names.
//
// Arrays: indexes are int; GetAt of an index outside the array returns a default value, SetAt outside is
// ignored, ElementAt/operator[] outside hand out a scratch element (never memory outside the
// array). InsertAt beyond the end grows the array; RemoveAt clamps.
// Maps: hashed, keys case-sensitive; iterate with GetStartPosition/GetNextAssoc. The order of iteration is
// unspecified (as in the framework); adding or removing keys while iterating invalidates the position.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Wraps std::vector and std::unordered_map in two class templates, an array with int indexes and a
// hashed map, and derives the concrete collections from them by fixing the type arguments. Array
// calls that take an index check it before touching the vector, and those that grow the array fill
// the gap with default elements. The map's iteration position is the address of an entry in its
// table, from which GetNextAssoc copies the entry and looks up the one after it. References and
// pointers into an array last only until a call moves its elements.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }

    // A negative size counts as 0. nGrowBy only reserves room in this call and is not remembered:
    // SetSize(10, 5) leaves 10 elements and a capacity of at least 15.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        m_data.resize(static_cast<size_t>(std::max(nNewSize, 0)));
        if (nGrowBy > 0 && m_data.capacity() < m_data.size() + static_cast<size_t>(nGrowBy))
            m_data.reserve(m_data.size() + static_cast<size_t>(nGrowBy));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    TYPE GetAt(int nIndex) const
    {
        return Valid(nIndex) ? m_data[static_cast<size_t>(nIndex)] : TYPE();
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        if (Valid(nIndex)) m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    TYPE& ElementAt(int nIndex)
    {
        if (Valid(nIndex)) return m_data[static_cast<size_t>(nIndex)];
        // One scratch element serves the whole thread for each instantiation of the template. It
        // is reset on every bad index, so a value written to it is lost and two references from
        // bad indexes name the same object.
        static thread_local TYPE scratch;
        scratch = TYPE();
        return scratch;
    }
    const TYPE& ElementAt(int nIndex) const { return const_cast<CArray*>(this)->ElementAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return ElementAt(nIndex); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }

    // On an array of 2 elements, SetAtGrow(5, x) gives 6 elements, with defaults at 2 to 4. A
    // negative index is ignored.
    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0) return;
        if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    int Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    int Append(const CArray& src)
    {
        const int first = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return first;
    }
    void Copy(const CArray& src) { m_data = src.m_data; }
    // On an array of 2 elements, InsertAt(4, x, 2) puts defaults at 2 and 3 and x at 4 and 5.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0) return;
        if (nIndex >= GetSize()) {
            m_data.resize(static_cast<size_t>(nIndex));
            m_data.insert(m_data.end(), static_cast<size_t>(nCount), newElement);
        } else {
            TYPE copy(newElement);   // newElement may refer into the array
            m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
        }
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0) return;
        // The copy is taken before the vector changes, so an array can be inserted into itself.
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nIndex >= GetSize() || nCount <= 0) return;
        // Comparing with the elements left avoids adding nIndex and nCount, which could overflow.
        // With 5 elements, RemoveAt(3, 10) removes 2.
        nCount = std::min(nCount, GetSize() - nIndex);
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // Standard iteration and access to the vector itself.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }
    std::vector<TYPE>& vector() { return m_data; }
    const std::vector<TYPE>& vector() const { return m_data; }

private:
    bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }
    std::vector<TYPE> m_data;
};

class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};   // holds the pointers only; owners delete
class CStringArray : public CArray<CString, const CString&> {};

// The ARG_ types are what callers pass; a key of another type is converted to KEY for each search,
// and hashing and equality are those of KEY.
template <class KEY, class VALUE, class ARG_KEY = const KEY&, class ARG_VALUE = const VALUE&>
class CMap : public CObject {
    using Map = std::unordered_map<KEY, VALUE>;

public:
    explicit CMap(int nBlockSize = 10) {}

    int GetCount() const { return static_cast<int>(m_map.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_map.reserve(hashSize); }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_map.bucket_count()); }

    // rValue is left as it was when the key is missing, so a default can be set before the call.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        auto it = m_map.find(key);
        if (it == m_map.end()) return FALSE;
        rValue = it->second;
        return TRUE;
    }
    BOOL Contains(ARG_KEY key) const { return m_map.find(key) != m_map.end(); }
    // A missing key is added with a default value, so even reading through this operator can grow
    // the map; Lookup and Contains do not.
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_map[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) > 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return m_map.empty() ? nullptr : ToPos(&*m_map.begin()); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (!rNextPosition) return;
        auto* entry = reinterpret_cast<const typename Map::value_type*>(rNextPosition);
        rKey = entry->first;
        rValue = entry->second;
        // The position holds only an entry's address, so the key is searched again to get an
        // iterator that can step on. The entry must still be in the map. After the last one the
        // position becomes null, which ends the caller's loop.
        auto it = m_map.find(entry->first);
        ++it;
        rNextPosition = it == m_map.end() ? nullptr : ToPos(&*it);
    }

    auto begin() { return m_map.begin(); }
    auto end() { return m_map.end(); }
    auto begin() const { return m_map.begin(); }
    auto end() const { return m_map.end(); }

private:
    static POSITION ToPos(const typename Map::value_type* p)
    {
        return reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(p));
    }
    Map m_map;
};

class CMapStringToPtr : public CMap<CString, void*, LPCTSTR, void*> {
public:
    using CMap::CMap;
};
class CMapStringToOb : public CMap<CString, CObject*, LPCTSTR, CObject*> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, CString, LPCTSTR, LPCTSTR> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, void*, WORD, void*> {
public:
    using CMap::CMap;
};
