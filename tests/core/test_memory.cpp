#include "core/memory.h"

#include <cstring>

#include "tests/coreutil.h"

class MemoryTest : public CoreTest {};

TEST_F(MemoryTest, FirstAllocationMakesFourHundredPlacesAndGrowsAt398)
{
    void* first = MemAlloc(10, "test");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MemPlaces.Capacity, 400);
    EXPECT_EQ(MemPlaces.Pointer[1], first);
    for (int i = 1; i < 398; i++) ASSERT_NE(MemAlloc(1, "fill"), nullptr);
    EXPECT_EQ(MemPlacesInUse, 398);
    EXPECT_EQ(MemPlaces.Capacity, 400);
    ASSERT_NE(MemAlloc(1, "grow"), nullptr);
    EXPECT_EQ(MemPlaces.Capacity, 856);
}

TEST_F(MemoryTest, ZeroSizeGivesClearedFourByteBlockAndCountsIt)
{
    uint32_t* block = (uint32_t*)MemAlloc(0, "zero");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, 0u);
    EXPECT_EQ(MemRealBytes, 4);
    EXPECT_EQ(MemVirtualBytes, 4);
    EXPECT_EQ(MemPlacesInUse, 1);
    EXPECT_EQ(MemFree(block), 0);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemVirtualBytes, 0);
    EXPECT_EQ(MemPeakRealBytes, 4);
}

TEST_F(MemoryTest, BlocksComeZeroFilled)
{
    uint8_t* block = (uint8_t*)MemAlloc(1001, "zero");
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 1001; i++) ASSERT_EQ(block[i], 0) << i;
}

TEST_F(MemoryTest, TagIsFirstFourCharactersBlankPadded)
{
    struct Case {
        const char* Name;
        const char* Tag;
    } cases[] = {{"ab", "ab  "}, {"Hmask", "Hmas"}, {nullptr, "    "}, {"", "    "}, {"iHrgba", "iHrg"}};
    for (const Case& c : cases) {
        void* block = MemAlloc(4, c.Name);
        ASSERT_NE(block, nullptr);
        int place = 0;
        for (int i = 1; i < MemPlaces.Capacity; i++)
            if (MemPlaces.Pointer[i] == block) place = i;
        EXPECT_STREQ(MemTagText(MemPlaces.Tag[place]), c.Tag) << (c.Name ? c.Name : "null");
        MemFree(block);
    }
}

TEST_F(MemoryTest, FreeOfUnknownAddressLogsAndChangesNothing)
{
    CoreLogStart();
    void* block = MemAlloc(8, "keep");
    int dummy;
    EXPECT_NE(MemFree(&dummy), 0);
    EXPECT_NE(MemFree(nullptr), 0);
    EXPECT_EQ(MemPlacesInUse, 1);
    EXPECT_EQ(MemFree(block), 0);
    EXPECT_NE(MemFree(block), 0);  // twice
    EXPECT_NE(CoreLogText().find("Free again \"\"\n"), std::string::npos);
}

TEST_F(MemoryTest, NestedLocksKeepAddressAndLogTheSecondUse)
{
    CoreLogStart();
    uint32_t h = MemAllocVirtual(100, "virt");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemVirtualBytes, 104);
    void* a = MemLock(h);
    void* b = MemLock(h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(MemRealBytes, 104);
    EXPECT_EQ(MemUnlock(h), 0);
    EXPECT_EQ(MemHandleOf(a), h);
    EXPECT_EQ(MemUnlock(h), 0);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemUnlock(h), 1);  // unlock again
    std::string log = CoreLogText();
    EXPECT_NE(log.find("Mem: \"virt\" was used 2 times at once.\n"), std::string::npos);
    EXPECT_NE(log.find("Unlock again \"virt\"\n"), std::string::npos);
    EXPECT_EQ(MemFreeVirtual(h), 0);
    EXPECT_EQ(MemFreeVirtual(h), 1);
}

TEST_F(MemoryTest, FreeVirtualOfLockedBlockLogsAndAdjustsCounters)
{
    CoreLogStart();
    uint32_t h = MemAllocVirtual(60, "lckd");
    ASSERT_NE(MemLock(h), nullptr);
    EXPECT_EQ(MemFreeVirtual(h), 0);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemVirtualBytes, 0);
    EXPECT_EQ(MemPlacesInUse, 0);
    EXPECT_NE(CoreLogText().find("Memory: \"lckd\" was not unlocked before unvirt.\n"), std::string::npos);
}

TEST_F(MemoryTest, UnlockedFixedBlockCanOnlyBeFreedByHandle)
{
    void* block = MemAlloc(16, "fix ");
    uint32_t h = MemHandleOf(block);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(MemUnlock(h), 0);
    EXPECT_NE(MemFree(block), 0);
    EXPECT_EQ(MemFreeVirtual(h), 0);
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(MemoryTest, MisuseOfHandlesIsRefused)
{
    EXPECT_EQ(MemLock(0), nullptr);
    EXPECT_EQ(MemLock(0x12345), nullptr);
    EXPECT_EQ(MemUnlock(0), 1);
    EXPECT_EQ(MemFreeVirtual(0), 1);
    EXPECT_EQ(MemFreeVirtual(0x12345), 1);
}

TEST_F(MemoryTest, FailedAllocationLeavesCountersUnchanged)
{
    void* keep = MemAlloc(8, "keep");
    ASSERT_NE(keep, nullptr);
    MemFailAfter = 0;
    EXPECT_EQ(MemAlloc(8, "fail"), nullptr);
    EXPECT_EQ(MemAllocVirtual(8, "fail"), 0u);
    MemFailAfter = -1;
    EXPECT_EQ(MemPlacesInUse, 1);
    EXPECT_EQ(MemVirtualBytes, 12);
}

TEST_F(MemoryTest, ReportAndFreeAllWriteTheirLinesOnlyWhenLogging)
{
    MemAlloc(10, "left");
    MemAllocVirtual(20, "virt");
    EXPECT_EQ(MemReportClose(), 0);  // log closed: silent
    CoreLogStart();
    EXPECT_EQ(MemReportClose(), 0);
    EXPECT_EQ(MemFreeAll(), 0);
    std::string log = CoreLogText();
    EXPECT_NE(log.find("\nMax memory used:      14 real       38 virtual   2 places\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nIn use at close:      14 real       38 virtual   2 places\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Auto un-locked : left (14)\nAuto freed    : left\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Auto freed    : virt\n"), std::string::npos);
    EXPECT_NE(log.find("\nAuto - removed memory places = 2\n"), std::string::npos);
    EXPECT_EQ(MemPlaces.Capacity, 0);
    EXPECT_EQ(MemPlacesInUse, 0);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemVirtualBytes, 0);
    EXPECT_NE(MemAlloc(4, "again"), nullptr);
    EXPECT_EQ(MemPlaces.Capacity, 400);
}

TEST_F(MemoryTest, CallbacksForwardToTheManager)
{
    void* block = MemAllocCallback(32, "cbk");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemSizeOf(block), 32u);
    EXPECT_EQ(MemFreeCallback(block), 0);
    EXPECT_NE(MemFreeCallback(block), 0);
}

// With other blocks near 2 GB outstanding (two images of the largest size), the next block
// takes the counters past 31 bits; freeing it brings them back exactly.
TEST_F(MemoryTest, CountersPastTwoGigabytesComeBackExact)
{
    static const int32_t starts[] = {INT32_MAX - 3, INT32_MAX - 100, (int32_t)(2u * 0x7FFF0004u)};
    for (int32_t start : starts) {
        SCOPED_TRACE(start);
        MemRealBytes = MemVirtualBytes = start;
        void* fixed = MemAlloc(200, "big");
        uint32_t moveable = MemAllocVirtual(300, "big");
        ASSERT_NE(fixed, nullptr);
        ASSERT_NE(MemLock(moveable), nullptr);
        EXPECT_EQ((uint32_t)MemVirtualBytes, (uint32_t)start + 204 + 304);
        EXPECT_EQ((uint32_t)MemRealBytes, (uint32_t)start + 204 + 304);
        EXPECT_EQ(MemUnlock(moveable), 0);
        EXPECT_EQ(MemFreeVirtual(moveable), 0);
        EXPECT_EQ(MemFree(fixed), 0);
        EXPECT_EQ(MemVirtualBytes, start);
        EXPECT_EQ(MemRealBytes, start);
    }
}

// A freed large block serves the next allocation of about its size, zero-filled when that is
// a fixed block; a much smaller or a larger allocation gets a block of its own meanwhile.
TEST_F(MemoryTest, AFreedLargeBlockServesTheNextOfAboutItsSize)
{
    const uint32_t size = 3u << 20;
    uint32_t handle = MemAllocVirtual(size, "big1");
    ASSERT_NE(handle, 0u);
    uint8_t* first = (uint8_t*)MemLock(handle);
    ASSERT_NE(first, nullptr);
    memset(first, 0xAB, size);
    MemUnlock(handle);
    EXPECT_EQ(MemFreeVirtual(handle), 0);
    void* smaller = MemAlloc(size / 2 - 4096, "big2");
    void* larger = MemAlloc(size + 4096, "big3");
    ASSERT_TRUE(smaller && larger);
    EXPECT_NE(smaller, (void*)first);
    EXPECT_NE(larger, (void*)first);
    uint8_t* fixed = (uint8_t*)MemAlloc(size - 100, "big4");
    ASSERT_EQ(fixed, first);
    EXPECT_EQ(fixed[0], 0);
    EXPECT_EQ(fixed[size - 101], 0);
    for (void* block : {(void*)fixed, smaller, larger}) EXPECT_EQ(MemFree(block), 0);
}

// Freed large blocks are kept, a few at a time, and each allocation of about a kept block's size
// takes the smallest that holds it. Sizes in MB; a step frees (F) the block allocated at an
// earlier step or allocates (A) a moveable block and names the earlier step whose block it
// must be given (-1: one of its own), then the bytes kept.
TEST_F(MemoryTest, KeptBlocksServeTheBestFittingAllocation)
{
    struct Step {
        char Op;
        int32_t Arg;        // A: MB (x 4 quarter MB when negative); F: step allocated at
        int32_t Served;     // A: the step whose block comes back, -1 a fresh one
    };
    struct Case {
        const char* Name;
        Step Steps[12];
    } cases[] = {
        {"best fit of two", {{'A', 3, -1}, {'A', 6, -1}, {'F', 0, 0}, {'F', 1, 0},
                             {'A', 5, 1}, {'A', 2, 0}, {'F', 4, 0}, {'F', 5, 0}}},
        {"too small and too large pass by",
         {{'A', 4, -1}, {'F', 0, 0}, {'A', 1, -1}, {'A', 9, -1}, {'A', 5, -1},
          {'A', 4, 0}, {'F', 2, 0}}},
        {"the fifth pushes out the oldest",
         {{'A', 2, -1}, {'A', 2, -1}, {'A', 2, -1}, {'A', 2, -1}, {'A', 2, -1},
          {'F', 0, 0}, {'F', 1, 0}, {'F', 2, 0}, {'F', 3, 0}, {'F', 4, 0},
          {'A', 2, 4}, {'A', 2, 3}}},
        {"the budget pushes out the oldest",
         {{'A', 100, -1}, {'A', 100, -1}, {'A', 100, -1}, {'F', 0, 0}, {'F', 1, 0},
          {'F', 2, 0}, {'A', 100, 2}}},
        {"a block past the budget is not kept and pushes none out",
         {{'A', 2, -1}, {'A', 300, -1}, {'F', 0, 0}, {'F', 1, 0}, {'A', 2, 0}}},
        {"below 1 MB nothing is kept", {{'A', -3, -1}, {'F', 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        uint32_t handles[12] = {};
        void* blocks[12] = {};
        for (int i = 0; i < 12 && c.Steps[i].Op; i++) {
            const Step& s = c.Steps[i];
            if (s.Op == 'A') {
                const uint32_t bytes = s.Arg < 0 ? (uint32_t)-s.Arg << 18 : (uint32_t)s.Arg << 20;
                handles[i] = MemAllocVirtual(bytes - 4, "kept");
                ASSERT_NE(handles[i], 0u) << "step " << i;
                blocks[i] = MemLock(handles[i]);
                MemUnlock(handles[i]);
                if (s.Served >= 0) EXPECT_EQ(blocks[i], blocks[s.Served]) << "step " << i;
                for (int j = 0; j < i && s.Served < 0; j++)
                    if (c.Steps[j].Op == 'A' && !handles[j]) EXPECT_NE(blocks[i], blocks[j]) << "step " << i;
            } else {
                EXPECT_EQ(MemFreeVirtual(handles[s.Arg]), 0) << "step " << i;
                handles[s.Arg] = 0;
            }
        }
        for (uint32_t h : handles)
            if (h) EXPECT_EQ(MemFreeVirtual(h), 0);
        MemFreeAll();
    }
}

// Closing the largest pictures gives their memory back: a freed block larger than the budget
// of kept blocks (256 MB) is not kept, while smaller ones still are. Sizes in MB; the bytes kept
// after each free count the four bytes every block carries.
TEST_F(MemoryTest, FreedBlocksPastTheBudgetGoBack)
{
    struct Case {
        uint32_t Megabytes;
        bool Kept;
    } cases[] = {{1, true}, {3, true}, {256, true}, {257, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Megabytes);
        MemFreeAll();
        uint32_t bytes = (c.Megabytes << 20) - 4;
        uint32_t handle = MemAllocVirtual(bytes, "big");
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(MemKeptBytes(), 0u);
        EXPECT_EQ(MemFreeVirtual(handle), 0);
        EXPECT_EQ(MemKeptBytes(), c.Kept ? (uint64_t)c.Megabytes << 20 : 0u);
    }
    // A large block freed beside kept ones leaves them kept.
    MemFreeAll();
    uint32_t small = MemAllocVirtual((2u << 20) - 4, "small"), large = MemAllocVirtual((300u << 20) - 4, "large");
    ASSERT_TRUE(small && large);
    EXPECT_EQ(MemFreeVirtual(small), 0);
    EXPECT_EQ(MemFreeVirtual(large), 0);
    EXPECT_EQ(MemKeptBytes(), 2u << 20);
    MemFreeAll();
    EXPECT_EQ(MemKeptBytes(), 0u);
}

// Kept blocks are in none of the counters, go with MemFreeAll (without a line in its report)
// and when an allocation fails; a fixed block from a kept one still comes zero-filled.
TEST_F(MemoryTest, KeptBlocksStayOutOfTheCountersAndGoWhenMemoryRunsShort)
{
    const uint32_t size = 2u << 20;
    uint32_t a = MemAllocVirtual(size, "kept"), b = MemAllocVirtual(size, "kept");
    ASSERT_TRUE(a && b);
    uint8_t* pa = (uint8_t*)MemLock(a);
    memset(pa, 0xCD, size);
    MemUnlock(a);
    EXPECT_EQ(MemFreeVirtual(a), 0);
    EXPECT_EQ(MemFreeVirtual(b), 0);
    EXPECT_EQ(MemVirtualBytes, 0);
    EXPECT_EQ(MemRealBytes, 0);
    EXPECT_EQ(MemPlacesInUse, 0);
    uint8_t* fixed = (uint8_t*)MemAlloc(size, "zero");
    ASSERT_NE(fixed, nullptr);
    size_t nonzero = 0;
    for (uint32_t i = 0; i < size; i++) nonzero += fixed[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(MemVirtualBytes, (int32_t)(size + 4));
    MemFailAfter = 0;
    EXPECT_EQ(MemAllocVirtual(8u << 20, "fail"), 0u);
    MemFailAfter = -1;
    EXPECT_EQ(MemFree(fixed), 0);
    CoreLogStart();
    EXPECT_EQ(MemFreeAll(), 0);
    EXPECT_NE(CoreLogText().find("\nAuto - removed memory places = 0\n"), std::string::npos) << CoreLogText();
}
