// Profile and INI helpers: single values in the application profile or a named INI file, long texts in
// numbered chunks, section copies, the "Global Settings" section and the title-mix id.
//
// A named INI file given without an absolute path lies in the config folder (GetConfigFolder), like the
// application profile "tarvex.ini" itself.
#pragma once

#include "framework/core/CString.h"

// ---- the application profile ---------------------------------------------------------------------------
// The profile is in use only once installed (by the application object at start-up); until then every
// App* function does nothing and returns the default, 0 or an empty text, as without an application object.
void SetAppProfile(LPCTSTR path);   // null or empty: none
BOOL HasAppProfile();
CString GetAppProfilePath();        // empty when none is installed
CString GetDefaultAppProfilePath(); // config folder + "tarvex.ini"

// The application object's profile functions on the installed profile.
CString AppGetProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR def = nullptr);
int AppGetProfileInt(LPCTSTR section, LPCTSTR key, int def);
BOOL AppWriteProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value);   // null value deletes the key
BOOL AppWriteProfileInt(LPCTSTR section, LPCTSTR key, int value);          // "%d"

// ---- named INI files -----------------------------------------------------------------------------------
constexpr int kIniStringMax = 509;   // longest value ReadIniString returns
constexpr int kIniChunkMax = 254;    // longest long-text chunk read
constexpr int kIniCopyMax = 509;     // longest value CopyIniKey carries

CString ReadIniString(LPCTSTR section, LPCTSTR key, LPCTSTR def, LPCTSTR file);
BOOL WriteIniString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file);
// The value as text (the default printed "%ld" when absent) converted like atol: leading digits count,
// a value without them gives 0.
long ReadIniInt(LPCTSTR section, LPCTSTR key, long def, LPCTSTR file);
BOOL WriteIniInt(LPCTSTR section, LPCTSTR key, long value, LPCTSTR file);
// Copies one value (empty when absent in the source); the result of the write.
BOOL CopyIniKey(LPCTSTR section, LPCTSTR key, LPCTSTR sourceFile, LPCTSTR targetFile);
// Copies every key of the section, empty values too, in file order; other keys of the target stay.
BOOL CopyIniSection(LPCTSTR section, LPCTSTR sourceFile, LPCTSTR targetFile);

// ---- "Global Settings" of the application profile ----------------------------------------------------
BOOL WriteGlobalSetting(LPCTSTR key, LPCTSTR text);
CString GetGlobalSetting(LPCTSTR key, LPCTSTR def);
BOOL WriteGlobalSettingInt(LPCTSTR key, int value);
int GetGlobalSettingInt(LPCTSTR key, int def);

// ---- long texts ----------------------------------------------------------------------------------------
// Stored in a section of their own as "Total Lines" and "Line 0", "Line 1", ... of at most 200 bytes
// (never splitting a UTF-8 character) of the encoded text: line breaks become "~R" and blanks '|'.
// Reading reverses this, so a '|' or "~R" the user typed comes back as a blank or a line break.
// A bare LF is stored as a line break too; line breaks read back as CR LF.
// The writers return FALSE when the file could not be written (WriteProfileText: TRUE without a profile).
BOOL WriteProfileText(LPCTSTR section, const CString& text);
CString ReadProfileText(LPCTSTR section);
BOOL WriteIniText(LPCTSTR section, const CString& text, LPCTSTR file);   // empty file: the profile
CString ReadIniText(LPCTSTR section, LPCTSTR file);

// The encoding on its own: text to the stored form and back.
CString EncodeLongText(const CString& text);
CString DecodeLongText(const CString& stored);

// ---- title mix -----------------------------------------------------------------------------------------
// h = h * 33 + c over the bytes of text, c as a signed 8-bit value, wrapping at 16 bits.
WORD HashTitleMix(LPCTSTR text);
BOOL StoreTitleMixId(LPCTSTR text);   // the hash as "%u" in the long text "OpenVolumeSerialFilter"
CString GetTitleMixId();
