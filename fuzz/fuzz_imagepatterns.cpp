// Fuzz target of the image manager's name patterns: the input's first line is a '|'-separated
// wildcard list, each further line a file name; the filter, Find and Select Matching Files
// run over them as entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagemanager/entries.h"
#include "imagemanager/imstate.h"

enum { MAX_NAMES = 16 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size && lines.size() <= MAX_NAMES; i++) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (data[i])
            lines.back() += (char)data[i];
    }
    ImageManagerState* state = &ImageManagerLive;
    memset(state, 0, sizeof *state);
    state->Open = state->FilterOn = 1;
    state->Columns = 3;
    snprintf(state->FilterPattern, sizeof state->FilterPattern, "%s", lines[0].c_str());
    snprintf(state->FindPattern, sizeof state->FindPattern, "%s", lines[0].c_str());
    snprintf(state->MatchPattern, sizeof state->MatchPattern, "%s", lines[0].c_str());
    if (ThumbListNew(state)) return 0;
    for (size_t i = 1; i < lines.size(); i++) {
        std::string thumb = "/p/vozavevo/" + lines[i] + ".jpg";
        if (ThumbFileAccepted(state, thumb.c_str())) AddThumbEntry(state, thumb.c_str(), 0, 0, 0, 0);
        std::vector<char> upper(IM_TEXT_SIZE);
        UpperCopy(upper.data(), lines[i].c_str());
        MatchPatternList(lines[0].c_str(), upper.data());
    }
    NumberThumbEntries(state);
    FindFromTop(state);
    FindNextImage(state, 0);
    FindNextImage(state, 1);
    SelectMatchingFiles(state);
    ThumbListFree(state);
    return 0;
}
