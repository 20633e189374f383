// Test environment of the common tests: the config and program folders live in a temporary folder
// (never the user's own), and each test can ask for a fresh folder of its own.
#pragma once

#include <string>
#include <string_view>

namespace testenv {

// The temporary root of this test process (ends with '/').
const std::string& Root();

// A new empty folder under the root (ends with '/').
std::string NewFolder(std::string_view hint = "t");

// Whole-file helpers.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Whether this process may write into a folder without write permission (true for root).
bool IgnoresPermissions();

// Switches the process to a German locale (decimal comma), generating it under the root when the system
// has none; false when no German locale can be had. RestoreLocale goes back to "C".
bool UseGermanLocale();
void RestoreLocale();

} // namespace testenv
