/*
 * Follows run-time class records up their base links and turns error codes into exception data.
 * CObject's own record ends the chain with a null base, which is where IsDerivedFrom stops. The
 * two switch mappings keep no state: one gives fixed text for an archive cause, the other picks a
 * CFileException cause for an errno value.
 */
#include "framework/core/Object.h"

#include <cerrno>

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at this record, so a class counts as derived from itself. Records are
    // compared by address, not by name.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

const char* CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case endOfFile: return "archive: unexpected end of file";
    case badIndex: return "archive: bad index";
    case badClass: return "archive: bad class";
    case badSchema: return "archive: bad schema";
    case readOnly: return "archive: store on a loading archive";
    case writeOnly: return "archive: load from a storing archive";
    default: return "archive error";
    }
}

int CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: return accessDenied;
    case ENOSPC: case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case EBUSY: case ETXTBSY: return sharingViolation;
    case ESPIPE: case EINVAL: return badSeek;
    default: return genericException;
    }
}
