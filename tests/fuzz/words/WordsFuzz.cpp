// Feeds arbitrary bytes to the word-file reader of the dictionary: the first byte picks the steps, the rest
// is the file. Every step ends on a line start (or the end after a search past the last word) and a search
// always ends.
#include "viewer/DictionaryDlg.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The entry's position is a line start of the file.
void CheckLineStart(const CDictionaryDlg& dlg, const std::string& file)
{
    Check(dlg.m_nPos >= 0 && static_cast<size_t>(dlg.m_nPos) <= file.size());
    Check(dlg.m_nPos == 0 || static_cast<size_t>(dlg.m_nPos) == file.size() ||
          file[static_cast<size_t>(dlg.m_nPos) - 1] == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const std::string path = "/tmp/fuzz-words-" + std::to_string(getpid()) + ".tsk";
    const uint8_t steps = data[0];
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!WriteAll(path, data + 1, size - 1)) return 0;

    CDictionaryDlg dlg(nullptr);
    Check(dlg.OpenWordFile(path.c_str()));
    dlg.SeekToEntry(0);
    CheckLineStart(dlg, file);
    for (int i = 0; i < 4; ++i) {
        if (steps & (1 << i)) dlg.MoveToNextEntry(TRUE);
        else dlg.MoveToPreviousEntry(TRUE);
        CheckLineStart(dlg, file);
    }
    dlg.SeekToEntry(static_cast<long>(file.size() / 2));
    CheckLineStart(dlg, file);
    // A key made of the file's own bytes, at an offset the step byte picks.
    const size_t at = file.empty() ? 0 : (steps * 131u) % file.size();
    dlg.FindWord(file.substr(at, 12).c_str());
    CheckLineStart(dlg, file);
    return 0;
}
