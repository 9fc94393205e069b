// Fuzz target of the trend lines of op-settings and project files: the input's lines are a
// "Trend[" header and the point lines after it, read into a trend of one variable; whatever
// follows is read as further trends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/animfuzz.h"

struct Feed {
    std::vector<std::string> Lines;
    size_t Next;
};

static const char* NextLine(void* context)
{
    Feed* feed = (Feed*)context;
    return feed->Next < feed->Lines.size() ? feed->Lines[feed->Next++].c_str() : nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t variable;
    Feed feed{{}, 0};
    std::string line;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n') {
            feed.Lines.push_back(line);
            line.clear();
        } else if (data[i]) {
            line += (char)data[i];
        }
    }
    feed.Lines.push_back(line);
    AnimFuzzStart();
    while (feed.Next < feed.Lines.size()) {
        const char* header = NextLine(&feed);
        TrendReadProjectLines(header, &variable, NextLine, &feed);
    }
    if (TrendCount > 0) TrendEvaluate(TrendTable[0]);
    AnimFuzzEnd();
    return 0;
}
