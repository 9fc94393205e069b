// The fake host of the palette library's native tests.
#include "tests/paletteeditor/palfake.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stands in for the palette library's host and keeps what it is asked to do in PalFake, which the
// tests set up and inspect. PalFakeInstall replaces that state and hooks the functions into
// PalHost and ColorStore. Changes made to PalFake before an install are lost.
PalFakeHost PalFake;

static void* QVAPI FakeAlloc(uint32_t size, const char* name)
{
    if (PalFake.FailAfter == 0) return nullptr;
    if (PalFake.FailAfter > 0) PalFake.FailAfter--;
    // A zero size still gets one byte, so that each live block has its own address as its key in
    // Blocks.
    void* block = calloc(1, size ? size : 1);
    PalFake.Blocks[block] = name ? name : "";
    return block;
}

static int QVAPI FakeFree(void* block)
{
    EXPECT_EQ(PalFake.Blocks.count(block), 1u) << "freed a block the host never gave";
    PalFake.Blocks.erase(block);
    free(block);
    return 0;
}

static int QVAPI FakeMessage(int32_t n, int32_t flag, const char* detail)
{
    EXPECT_EQ(flag, 1);
    PalFake.Messages.push_back({n, detail ? detail : ""});
    return 1;
}

static int32_t FakeRead(const char* key, const char* defaultText, char* out, uint32_t size)
{
    auto found = PalFake.Colors.find(key);
    snprintf(out, size, "%s", found != PalFake.Colors.end() ? found->second.c_str() : defaultText);
    return (int32_t)strlen(out);
}

static int FakeWrite(const char* key, const char* value)
{
    if (value) {
        PalFake.Colors[key] = value;
    } else {
        // A null value deletes, and the key is recorded even if it was absent.
        PalFake.Colors.erase(key);
        PalFake.Deleted.push_back(key);
    }
    return 0;
}

void PalFakeInstall(void)
{
    // Blocks is the only record of memory still held, so it is freed before PalFake is
    // overwritten.
    for (auto& block : PalFake.Blocks) free(block.first);
    PalFake = PalFakeHost();
    PalLibReset();
    NamedColorsReset();
    PalHost.Allocate = FakeAlloc;
    PalHost.Free = FakeFree;
    PalHost.Message = FakeMessage;
    ColorStore.Read = FakeRead;
    ColorStore.Write = FakeWrite;
}

std::vector<std::string> PalFakeLiveBlocks(void)
{
    std::vector<std::string> names;
    for (auto& block : PalFake.Blocks) names.push_back(block.second);
    return names;
}
