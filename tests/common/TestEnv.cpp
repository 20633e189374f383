/*
 * Gives the test process one temporary folder tree and removes it when the tests are over. Root
 * builds the tree on its first call and points two environment variables at it; a constant at the
 * end of the code forces that call during static initialisation, before the tests run. New folders
 * and a generated locale go under this root, while the file helpers take whatever path they are
 * given.
 */
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace testenv {
namespace {

std::string MakeRoot()
{
    // mkdtemp overwrites the X characters in the string itself, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-common-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    // Without a root the variables would stay unset and tests could reach the user's own folders.
    if (!made) std::abort();
    std::string root = std::string(made) + "/";
    std::filesystem::create_directories(root + "config");
    std::filesystem::create_directories(root + "home");
    ::setenv("TARVEX_CONFIG_DIR", (root + "config/").c_str(), 1);
    ::setenv("TARVEX_HOME", (root + "home/").c_str(), 1);
    return root;
}

class Environment : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::permissions(Root(), std::filesystem::perms::owner_all, ec);
        // Folders made read-only by a test get their permissions back before removal.
        for (auto it = std::filesystem::recursive_directory_iterator(Root(), ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                                   std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(Root(), ec);
    }
};

// The test framework owns the object and deletes it, so the pointer is not freed here.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const std::string& Root()
{
    static const std::string root = MakeRoot();
    return root;
}

std::string NewFolder(std::string_view hint)
{
    // The counter is shared by all hints, so a repeated hint still gets a new name, such as
    // profile1 and then profile2.
    static int counter = 0;
    std::string folder = Root() + std::string(hint) + std::to_string(++counter) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IgnoresPermissions() { return ::geteuid() == 0; }

bool UseGermanLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) return true;
    const std::string folder = Root() + "locale";
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef can return nonzero after mere warnings, so the locale is given up only if its
    // folder is absent as well.
    if (std::system(command.c_str()) != 0 && !Exists(folder + "/de_DE.UTF-8")) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

void RestoreLocale() { std::setlocale(LC_ALL, "C"); }

} // namespace testenv

// The environment variables must be set before any test (or static) asks for a folder.
namespace {
[[maybe_unused]] const bool g_rootMade = !testenv::Root().empty();
}
