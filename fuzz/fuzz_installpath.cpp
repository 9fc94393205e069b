// Fuzz target of the installer's folder and group name checks: every input line is checked
// as an install folder and as a group name, its root taken and its REQCHANGE text composed.
// The codes stay in range, a root is a prefix of its path, and no buffer is overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "installer/wizard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at <= size) {
        std::string line;
        while (at < size && data[at] != '\n') line += (char)data[at++];
        at++;
        std::vector<char> path(line.begin(), line.end());
        path.push_back(0);
        int32_t code = ValidateInstallPath(path.data());
        if (code < PATHERR_NONE || code > PATHERR_ROOT) abort();
        int32_t group = ValidateGroupName(path.data());
        if (group != PATHERR_NONE && group != PATHERR_TOO_LONG && group != PATHERR_CHARACTER) abort();
        if (strlen(path.data()) < WIZ_PATH) {
            char root[WIZ_PATH];
            PathRootOf(path.data(), root);
            if (strncmp(root, path.data(), strlen(root)) != 0) abort();
        }
        char text[600];
        ReqChangeText(text, sizeof text, code, path.data());
    }
    return 0;
}
