// Fuzz target of the tips file reader: the first byte picks the tip to read, the rest is the
// file. Whatever it finds, its link goes through the check that decides what reaches the shell.
#include <cstddef>
#include <cstdint>

#include "shell/shellsettings.h"
#include "shell/tips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    TipsReset();
    TipIndex = data[0] == 255 ? TIP_COUNT_ALL : data[0] % 16;
    TipSource source = {nullptr, data + 1, size - 1, 0};
    LoadTipFrom(&source);
    char target[1400];
    TipLinkTarget(target, sizeof target, TipLink, "html_docs");
    return 0;
}
