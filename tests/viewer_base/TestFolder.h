// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-viewer-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern + "/";
    }
    ~TestFolder()
    {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, with a trailing '/'.
    const std::string& Root() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};
