// Fuzz target of the image manager's folder reader over hostile cache names: each input line
// is a name the cache folder listing returns (a leading '/' marks a folder), read through the
// file-system table without touching the disk, then sorted every way and handed out as the
// selection.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagemanager/entries.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/imstate.h"

enum { MAX_NAMES = 64 };

static std::vector<std::string> Listing;

static int FakeList(const char*, ImageFolderVisit visit, void* user)
{
    for (const std::string& line : Listing) {
        int isFolder = !line.empty() && line[0] == '/';
        if (visit(line.c_str() + isFolder, isFolder, user)) break;
    }
    return 0;
}

// Every image "exists", its size and time taken from its name.
static int FakeFacts(const char* path, ImageFileFacts* out)
{
    memset(out, 0, sizeof *out);
    size_t length = strlen(path);
    out->SizeLow = (uint32_t)length * 977u;
    out->TimeLow = length ? (uint8_t)path[length - 1] : 0;
    out->TimeHigh = (uint32_t)length & 3;
    return length % 5 == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Listing.assign(1, std::string());
    for (size_t i = 0; i < size && Listing.size() <= MAX_NAMES; i++) {
        if (data[i] == '\n')
            Listing.emplace_back();
        else if (data[i])
            Listing.back() += (char)data[i];
    }
    ImageFiles.List = FakeList;
    ImageFiles.Facts = FakeFacts;
    ImageManagerState* state = &ImageManagerLive;
    memset(state, 0, sizeof *state);
    state->Open = 1;
    state->Columns = 4;
    if (ThumbListNew(state)) return 0;
    // The folder's own name comes from the first line too, so its length varies.
    ReadThumbFolderPath(state, ("/pictures/" + Listing[0]).c_str());
    for (uint32_t mode = 0; mode < IMSORT_COUNT; mode++) {
        state->SortMode = mode;
        SortThumbEntries(state);
    }
    ThumbSelectAll(state);
    ImageManagerSelectedFiles(state);
    for (const std::string& line : Listing) AddThumbEntry(state, line.c_str(), 1, 2, 3, 4);
    ThumbInvertSelection(state);
    ThumbListFree(state);
    return 0;
}
