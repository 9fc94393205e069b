// Fuzz target of the named colours' "colorset.ini" values: every input line goes through the
// value parser and back through the writer, and the lines as keys Col1, Col2, ... are loaded
// into the list, searched for nearest colours and saved again, all through an in-memory store.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "paletteeditor/namedcolors.h"
#include "paletteeditor/pallib.h"

static std::vector<std::string> Lines;

static void* QVAPI FuzzAlloc(uint32_t size, const char*)
{
    return calloc(1, size ? size : 1);
}

static int QVAPI FuzzFree(void* block)
{
    free(block);
    return 0;
}

static int QVAPI FuzzMessage(int32_t, int32_t, const char*)
{
    return 1;
}

// Key "Col<n>" is line n; the read is cut to the caller's buffer as the profile calls cut it.
static int32_t StoreRead(const char* key, const char* defaultText, char* out, uint32_t size)
{
    long n = strtol(key + 3, nullptr, 10);
    const char* text = n >= 1 && (size_t)n <= Lines.size() ? Lines[(size_t)n - 1].c_str() : defaultText;
    snprintf(out, size, "%s", text);
    return (int32_t)strlen(out);
}

static int StoreWrite(const char*, const char* value)
{
    if (value && strlen(value) >= NAMED_VALUE_SIZE + 64) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    PalLibReset();
    NamedColorsReset();
    PalHost.Allocate = FuzzAlloc;
    PalHost.Free = FuzzFree;
    PalHost.Message = FuzzMessage;
    ColorStore.Read = StoreRead;
    ColorStore.Write = StoreWrite;
    Lines.clear();
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            Lines.push_back(line);
            line.clear();
        } else if (data[i]) {
            line += (char)data[i];
        }
    }
    for (const std::string& text : Lines) {
        char name[NAMED_NAME_MAX + 1], out[NAMED_VALUE_SIZE + 64];
        uint32_t value = 0;
        ParseNamedColor(text.c_str(), name, sizeof name, &value);
        if (strlen(name) > NAMED_NAME_MAX || (value >> 24) >= NAMEDMODEL_COUNT) abort();
        FormatNamedColor(name, value, out, sizeof out);
        ParseNamedColor(out, name, sizeof name, &value);
    }
    LoadNamedColors();
    for (int32_t k = 0; k < 16 && ColorList; k++) {
        int32_t found = FindNamedColor(k * 17, 255 - k * 13, k * 5);
        if (found < -1 || found >= ColorListCount()) abort();
    }
    SaveNamedColors();
    NamedColorsFree();
    // Nothing is kept for the next input: a run that ends holding more blocks than it began
    // with sends the fuzzer into a leak search after every input.
    Lines.clear();
    return 0;
}
