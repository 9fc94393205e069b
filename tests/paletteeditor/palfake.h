// A host for the palette library's portable code in native tests: an allocator that counts
// its blocks by name and can be told to fail, a recorder of the host messages, and
// "colorset.ini" as an in-memory map.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "paletteeditor/namedcolors.h"
#include "paletteeditor/pallib.h"

struct PalFakeMessage {
    int32_t Number;
    std::string Detail;
};

struct PalFakeHost {
    std::map<void*, std::string> Blocks;     // live blocks and their names
    int FailAfter = -1;                      // allocations that still succeed; -1 always
    std::vector<PalFakeMessage> Messages;
    std::map<std::string, std::string> Colors;   // section "Colors" of colorset.ini
    std::vector<std::string> Deleted;            // keys deleted, in order
};
extern PalFakeHost PalFake;

// Resets the library state and installs the fake host.
void PalFakeInstall(void);
// The names of the blocks still allocated.
std::vector<std::string> PalFakeLiveBlocks(void);

class PalTest : public ::testing::Test {
protected:
    void SetUp() override { PalFakeInstall(); }
    void TearDown() override
    {
        NamedColorsFree();
        EXPECT_TRUE(PalFakeLiveBlocks().empty());
    }
};
