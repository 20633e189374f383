// Feeds arbitrary bytes to the INI reader, then queries and edits the parsed text. After every edit the
// parsed state must equal the state read back from the serialised text.
#include "common/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void CheckSameState(const CIniFile& a, const CIniFile& b)
{
    Check(a.SectionNames() == b.SectionNames());
    for (const std::string& s : a.SectionNames()) {
        Check(a.KeyNames(s) == b.KeyNames(s));
        for (const std::string& k : a.KeyNames(s)) {
            const std::string* va = a.Find(s, k);
            const std::string* vb = b.Find(s, k);
            Check(va && vb && *va == *vb);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CIniFile ini(text);
    Check(ini.Serialize() == text);  // an unchanged text is kept byte for byte
    for (const std::string& s : ini.SectionNames()) {
        Check(ini.HasSection(s));
        for (const std::string& k : ini.KeyNames(s)) Check(ini.Find(s, k) != nullptr);
    }

    // Names and values cut from the input itself.
    const size_t a = std::min<size_t>(size, 8);
    const size_t b = std::min<size_t>(size, 20);
    const std::string_view section = text.substr(0, a);
    const std::string_view key = text.substr(a, b - a);
    const std::string_view value = text.substr(b);

    const bool stored = ini.Set(section, key, value);
    CheckSameState(ini, CIniFile(ini.Serialize()));
    if (stored) Check(ini.Find(section, key) != nullptr);
    if (!ini.SectionNames().empty()) {
        const std::string first = ini.SectionNames().front();
        ini.Set(first, key, section);
        CheckSameState(ini, CIniFile(ini.Serialize()));
        ini.RemoveKey(first, key);
        Check(ini.Find(first, key) == nullptr);
        CheckSameState(ini, CIniFile(ini.Serialize()));
    }
    ini.RemoveSection(section);
    Check(!ini.HasSection(section));
    CheckSameState(ini, CIniFile(ini.Serialize()));

    (void)CutUtf8(text, size / 2);
    (void)ParseProfileInt(text);
    return 0;
}
