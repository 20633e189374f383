// A fresh folder for one test, removed afterwards; TARVEX_HOME and TARVEX_CONFIG_DIR point into it.
#pragma once

#include "framework/core/CString.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// The environment belongs to the whole process, so two instances must not overlap: the later one
// redirects both variables, and the first destructor unsets them.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvex-core-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        m_path = std::string(made ? made : "/tmp") + "/";
        std::filesystem::create_directories(m_path + "home");
        ::setenv("TARVEX_HOME", (m_path + "home/").c_str(), 1);
        ::setenv("TARVEX_CONFIG_DIR", (m_path + "config/").c_str(), 1);
    }
    ~TempFolder()
    {
        // The error code keeps the destructor from throwing. Owner rights come back first, in case
        // a test restricted the folder.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
        ::unsetenv("TARVEX_HOME");
        ::unsetenv("TARVEX_CONFIG_DIR");
    }
    // Without a name this gives the folder itself, ending in a slash.
    CString operator()(const char* name = "") const { return CString(m_path + name); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
