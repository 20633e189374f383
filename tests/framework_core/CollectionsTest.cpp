/*
 * Exercises the MFC-style arrays, maps and run-time class records. The array test carries one
 * array through a chain of edits, so each expected size depends on the steps before it. The map
 * test covers key comparison, overwriting and iteration by position, and the last test uses two
 * small related classes.
 */
#include "framework/core/Collections.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Collections, ArrayEditingClampsAndGrows)
{
    CStringArray a;
    EXPECT_EQ(a.Add("b"), 0);
    EXPECT_EQ(a.Add(CString("d")), 1);
    a.InsertAt(0, "a");
    a.InsertAt(2, "c");
    // The array holds a, b, c, d at this point, so elements 4 and 5 are filled with empty strings
    // and the size becomes 7.
    a.InsertAt(6, "g");   // beyond the end: grows with empty elements
    ASSERT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[3], "d");
    EXPECT_EQ(a[5], "");
    EXPECT_EQ(a.GetAt(6), "g");
    // Only elements 4, 5 and 6 exist from here on, so a count of 99 removes three.
    a.RemoveAt(4, 99);    // clamped at the end
    EXPECT_EQ(a.GetSize(), 4);
    // Indexes outside 0 to 3 are ignored, before the start as well as just past the end.
    a.RemoveAt(-1);
    a.RemoveAt(4);
    EXPECT_EQ(a.GetSize(), 4);
    // The value comes from the array being shifted, so it must survive any move of the elements.
    a.InsertAt(1, a[0], 2);   // element of the array itself
    EXPECT_EQ(a[1], "a");
    EXPECT_EQ(a[2], "a");
    a.SetAtGrow(9, "j");
    EXPECT_EQ(a.GetUpperBound(), 9);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());

    CDWordArray d;
    d.SetSize(3);
    EXPECT_EQ(d.GetAt(2), 0u);
    // All 32 bits set read as -1 once the value is converted to a signed type.
    d.ElementAt(1) = 0xFFFFFFFFu;   // -1 as a record number
    EXPECT_EQ(static_cast<LONG>(d[1]), -1);
    CWordArray w;
    w.Add(7);
    CByteArray b;
    b.SetSize(4);
    b.GetData()[3] = 9;
    EXPECT_EQ(b[3], 9);
}

TEST(Collections, MapsLookupAndIterate)
{
    CMapStringToPtr m(10);
    int x = 0;
    int y = 0;
    m.SetAt("Key", &x);
    m["key"] = &y;   // case-sensitive: another key
    m.SetAt("Key", &y);
    void* p = nullptr;
    ASSERT_TRUE(m.Lookup("Key", p));
    EXPECT_EQ(p, &y);
    EXPECT_FALSE(m.Lookup("KEY", p));
    EXPECT_EQ(m.GetCount(), 2);

    CMapStringToString s;
    for (const char* k : {"a", "b", "c", "d"}) s.SetAt(k, CString(k) + "!");
    // The sorted map makes the check independent of the order in which the pairs are visited.
    std::map<std::string, std::string> seen;
    POSITION pos = s.GetStartPosition();
    // GetNextAssoc moves the position on and sets it to null after the last pair; an empty map
    // starts with null.
    while (pos) {
        CString k, v;
        s.GetNextAssoc(pos, k, v);
        seen[k.str()] = v.str();
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen["c"], "c!");
    EXPECT_TRUE(s.RemoveKey("c"));
    EXPECT_FALSE(s.RemoveKey("c"));
    EXPECT_EQ(CMapPtrToPtr().GetStartPosition(), nullptr);

    CMapPtrToPtr pp;
    pp.SetAt(reinterpret_cast<void*>(5), reinterpret_cast<void*>(3));
    void* v = nullptr;
    EXPECT_TRUE(pp.Lookup(reinterpret_cast<void*>(5), v));
    EXPECT_EQ(v, reinterpret_cast<void*>(3));
}

class CBase : public CObject {
    DECLARE_DYNCREATE(CBase)
};
class CDerived : public CBase {
    DECLARE_SERIAL(CDerived)
};
IMPLEMENT_DYNCREATE(CBase, CObject)
IMPLEMENT_SERIAL(CDerived, CBase, 1)

TEST(Collections, RuntimeClasses)
{
    CDerived d;
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CBase)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(CBase().IsKindOf(RUNTIME_CLASS(CDerived)));
    EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CDerived");
    EXPECT_EQ(RUNTIME_CLASS(CDerived)->m_wSchema, 1u);
    // The object is created on the heap from the class record alone, and the caller has to delete
    // it.
    CObject* o = RUNTIME_CLASS(CDerived)->CreateObject();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CDerived)));
    delete o;
}

} // namespace
