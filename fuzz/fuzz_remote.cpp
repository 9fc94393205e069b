// Fuzz target of the remote-command parser: the input is one command text as a DDE client
// or the command line gives it; its fields, keyword and sheet frame are worked out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/remote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) size = 4096;
    std::vector<char> text(size + 1, 0);
    memcpy(text.data(), data, size);
    RemoteCommandFields fields;
    RemoteCommandParse(text.data(), &fields);
    RemoteCommandKindOf(fields.Word);
    RemoteSheetFrame(fields.Argument2, 30);
    std::vector<char> last(REMOTE_FIELD_SIZE);
    DdeGetLastArgument(last.data());
    return 0;
}
