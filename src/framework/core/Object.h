// CObject, run-time class information and the framework's exception classes.
#pragma once

#include "framework/core/Types.h"

#include <exception>

class CArchive;
class CObject;

// Run-time class record: name, schema, base class and (for dynamic creation) a factory.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                       // 0xFFFF when not serializable
    CObject* (*m_pfnCreateObject)();      // null when not dynamically creatable
    // Null in CObject's record, which ends the walk in IsDerivedFrom; the IMPLEMENT macros store
    // the address of the named base's record.
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

// Root of the classes with run-time type information. A derived class takes part by pairing a
// DECLARE macro with the matching IMPLEMENT macro; the pair overrides GetRuntimeClass, on which
// IsKindOf and IsSerializable rely.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar) {}
    virtual void AssertValid() const {}
    // The virtual call picks the record of the object's actual class. A class without the macros
    // reports its nearest base that has them: a plain CFile reports CObject.
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;

protected:
    // Protected, so a CObject exists only as part of a derived object. A derived class may still
    // delete copying, as CFile does.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The name is pasted into the member name, RUNTIME_CLASS(CFoo) giving &CFoo::classCFoo, so it must
// be a plain, unqualified class name.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Leaves the access level at public for the members that follow it in the class.
#define DECLARE_DYNAMIC(class_name)                                                                      \
public:                                                                                                  \
    static const CRuntimeClass class##class_name;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                    \
    DECLARE_DYNAMIC(class_name)                                                                          \
    static CObject* CreateObject();

// Declares the same members as DECLARE_DYNCREATE; the schema number enters through
// IMPLEMENT_SERIAL.
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// Defines the static record, so it belongs in one source file per class. With a constant schema
// the initializer holds just constants and addresses, and a record may point to a base record in
// another source file whatever the initialization order.
#define TARVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                         wSchema, pfnNew, RUNTIME_CLASS(base_class_name)};  \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                   \
    TARVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// Needs a default constructor. The schema stays 0xFFFF, so objects can be created by record but
// IsSerializable is false.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                 \
    CObject* class_name::CreateObject() { return new class_name; }                                       \
    TARVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// Pass a schema other than 0xFFFF, as IsSerializable reads that value as not serializable.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                           \
    CObject* class_name::CreateObject() { return new class_name; }                                       \
    TARVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// ---- exceptions --------------------------------------------------------------------------------------------
// Thrown by value and caught by reference (catch (const CArchiveException& e)); Delete() is a no-op kept
// for the framework's catch blocks.
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
    void Delete() {}
};

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    const char* what() const noexcept override;
    int m_cause;
};

class CFileException : public CException {
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };
    // Neither value is derived from the other: code that has an errno passes CauseFromErrno(err)
    // and err.
    explicit CFileException(int cause = none, int osError = 0) : m_cause(cause), m_lOsError(osError) {}
    const char* what() const noexcept override { return "file error"; }
    static int CauseFromErrno(int err);
    int m_cause;
    LONG m_lOsError;
};
