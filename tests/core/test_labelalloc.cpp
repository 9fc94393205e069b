// Tests of the labelled allocator: block layout and guards, the reports it traces, pointer
// and group tables, group ids, size refusals and forced heap failures.
#include "core/labelalloc.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/coreutil.h"

// Drives the allocator through its calls and then reads its global tables and counters directly,
// so the tests pin exact entry positions and totals as well as return values. The fixture routes
// traced text through RecordReport into the shared Reports vector, which has to be cleared
// wherever a loop compares the reports of one case. BlockOf leads from a data pointer back to the
// block address held in LabelTable, while group entries hold the data pointer itself. Exact counts
// need a fresh allocator state, so loops that repeat a whole scenario call LabelResetForTests
// first.
static std::vector<std::string> Reports;

static void RecordReport(const char* text)
{
    // The text is copied into a std::string, so a report stays readable even if the buffer behind
    // the pointer is reused.
    Reports.push_back(text);
}

class LabelAllocTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Reports is global, so texts recorded by the previous test would otherwise be counted in
        // this one.
        Reports.clear();
        LabelTraceHook = RecordReport;
    }
};

static uint8_t* BlockOf(void* data)
{
    // Address arithmetic only: the block is not read, so the result may also be compared for data
    // that has already been freed.
    return (uint8_t*)data - LABEL_HEADER_BYTES;
}

static bool IsGuard(const uint8_t* p)
{
    // Comparing single bytes works at any alignment and in any byte order. The guard behind the
    // data needs this: it starts at data + n, and n may be 13.
    return p[0] == 0xDE && p[1] == 0xAD && p[2] == 0xBE && p[3] == 0xEF;
}

// Checks a guard report: the fixed text, then the block's address in hex.
static void ExpectGuardReport(const std::string& report, const std::string& head, const void* block)
{
    // This check must come first, because substr throws when the report is shorter than head. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(report.compare(0, head.size(), head), 0) << report;
    std::string hex = report.substr(head.size());
    EXPECT_GE(hex.size(), 8u) << report;
    // strtoull stops quietly at a foreign character and also accepts capitals or a 0x prefix, so
    // the digits are checked on their own before the value is compared.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << report;
    EXPECT_EQ(strtoull(hex.c_str(), nullptr, 16), (unsigned long long)(uintptr_t)block) << report;
}

TEST_F(LabelAllocTest, BlocksHaveSizeWordGuardsAndClearedData)
{
    struct Case {
        int32_t Count, Size;
    } cases[] = {{0, 0}, {0, 7}, {1, 1}, {3, 5}, {4, 4}, {1, 13}, {256, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " x " << c.Size);
        const char* label = "work";
        uint8_t* data = (uint8_t*)LabelAlloc(c.Count, c.Size, label);
        ASSERT_NE(data, nullptr);
        uint32_t n = (uint32_t)c.Count * (uint32_t)c.Size;
        uint8_t* block = BlockOf(data);
        uint32_t sizeWord;
        memcpy(&sizeWord, block, 4);
        EXPECT_EQ(sizeWord, n);
        EXPECT_TRUE(IsGuard(block + 4));
        EXPECT_TRUE(IsGuard(data + n));
        for (uint32_t i = 0; i < n; i++) ASSERT_EQ(data[i], 0) << i;
        // The spare bytes behind the second guard belong to the block and are clear.
        for (uint32_t i = n + 12; i < (n + 16) / 4 * 4; i++) EXPECT_EQ(block[i], 0) << i;
        ASSERT_EQ(LabelTableCount, 1);
        EXPECT_EQ(LabelTable[0].Block, block);
        EXPECT_EQ(LabelTable[0].Size, n);
        // Compares the two pointers, not the text. A label therefore has to outlive its block,
        // because later reports read it through this pointer.
        EXPECT_EQ(LabelTable[0].Label, label);  // kept by reference
        EXPECT_EQ(LabelBytesNow, n);
        LabelFree(data);
        EXPECT_EQ(LabelTableCount, 0);
        EXPECT_EQ(LabelBytesNow, 0u);
    }
    EXPECT_TRUE(Reports.empty());
}

TEST_F(LabelAllocTest, MissingOrEmptyLabelIsReportedAndStillAllocates)
{
    struct Case {
        const char* Label;
        const char* Report;
    } cases[] = {
        {nullptr, "Warning - memory allocation without label! (desc==NULL)"},
        {"", "Warning - memory allocation with empty label! (desc[0]==0)"},
        {"named", nullptr},
    };
    for (const Case& c : cases) {
        // Each label must account for its own reports; without the clear, the count of one would
        // fail from the second case on.
        Reports.clear();
        void* data = LabelAlloc(2, 2, c.Label);
        ASSERT_NE(data, nullptr);
        if (c.Report) {
            ASSERT_EQ(Reports.size(), 1u);
            EXPECT_EQ(Reports[0], c.Report);
        } else {
            EXPECT_TRUE(Reports.empty());
        }
        LabelFree(data);
    }
}

TEST_F(LabelAllocTest, BrokenGuardsAreReportedAndTheBlockIsStillFreed)
{
    struct Case {
        bool Over, Under;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        Reports.clear();
        uint8_t* data = (uint8_t*)LabelAlloc(10, 1, "lbl");
        ASSERT_NE(data, nullptr);
        uint8_t* block = BlockOf(data);
        // The block holds 10 bytes, so data[10] is the first byte of the rear guard and data[-1]
        // the last byte of the front guard. 0x55 differs from both guard values there, 0xDE and
        // 0xEF.
        if (c.Over) data[10] = 0x55;
        if (c.Under) data[-1] = 0x55;
        // The allocator is not reset between the cases, so the free counter is compared with its
        // value just before the call.
        uint32_t freesBefore = LabelFreeCount;
        LabelFree(data);
        std::vector<std::string> heads;
        // The order of these two pushes is part of the check: when both guards are broken, the
        // over-run has to be reported before the under-run.
        if (c.Over) heads.push_back("Memory Over-run!!! ChunkName=\"lbl\", 10 Bytes, ptr=$");
        if (c.Under) heads.push_back("Memory Under-run!!! ChunkName=\"lbl\", 10 Bytes, ptr=$");
        ASSERT_EQ(Reports.size(), heads.size());
        for (size_t i = 0; i < heads.size(); i++) ExpectGuardReport(Reports[i], heads[i], block);
        EXPECT_EQ(LabelFreeCount, freesBefore + 1);
        EXPECT_EQ(LabelTableCount, 0);
    }
}

TEST_F(LabelAllocTest, UnknownAddressesAreReportedAndNothingIsFreed)
{
    uint8_t* keep = (uint8_t*)LabelAlloc(8, 1, "keep");
    void* gone = LabelAlloc(4, 1, "gone");
    LabelFree(gone);
    int onStack = 0;
    // In turn: a second free of the same address, null, memory the allocator never gave out, and
    // an address inside a live block. The last shows that a lookup needs the exact data pointer
    // and not one that merely falls within the block.
    void* cases[] = {gone, nullptr, &onStack, keep + 1};
    for (void* address : cases) {
        Reports.clear();
        LabelFree(address);
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0], "attempted free of unknown pointer!");
        EXPECT_EQ(LabelTableCount, 1);
        // The one counted free is that of gone before the loop; a refused free must not raise the
        // counter.
        EXPECT_EQ(LabelFreeCount, 1u);
    }
    EXPECT_EQ(LabelTable[0].Block, BlockOf(keep));
}

TEST_F(LabelAllocTest, TableGrowsByHundredAndRemovalMovesLastEntryIntoTheHole)
{
    std::vector<void*> data;
    // Sizes run from 1 to 100, so an entry can be told by its size: index 5 holds 6 bytes. The
    // hundredth entry fills the table without growing it, and the next one makes it grow.
    for (int i = 0; i < 100; i++) data.push_back(LabelAlloc(1, i + 1, "fill"));
    EXPECT_EQ(LabelTableCapacity, 100);
    data.push_back(LabelAlloc(1, 500, "grow"));
    ASSERT_NE(data.back(), nullptr);
    EXPECT_EQ(LabelTableCapacity, 200);
    EXPECT_EQ(LabelPeakCapacity, 200);
    EXPECT_EQ(LabelTableCount, 101);
    for (int i = 0; i < 101; i++) ASSERT_EQ(LabelTable[i].Block, BlockOf(data[i])) << i;

    // The 500-byte entry at index 100 has to land at index 5 while its neighbours stay put. Table
    // order is thus not allocation order once something has been freed.
    LabelFree(data[5]);
    EXPECT_EQ(LabelTableCount, 100);
    EXPECT_EQ(LabelTable[5].Block, BlockOf(data[100]));
    EXPECT_EQ(LabelTable[5].Size, 500u);
    EXPECT_EQ(LabelTable[4].Block, BlockOf(data[4]));
    EXPECT_EQ(LabelTable[6].Block, BlockOf(data[6]));
    EXPECT_EQ(LabelLastRemoved.Block, BlockOf(data[5]));
    EXPECT_EQ(LabelLastRemoved.Size, 6u);
    EXPECT_EQ(LabelTableCapacity, 200);  // tables never shrink
}

TEST_F(LabelAllocTest, CountersFollowAllocationsAndFrees)
{
    // Live bytes run 100, 150, 50, 70, so the peak is 150 although the sum of all requests is 170.
    // Two blocks are live at most: a with b, then b with c.
    void* a = LabelAlloc(10, 10, "a");
    void* b = LabelAlloc(1, 50, "b");
    LabelFree(a);
    void* c = LabelAlloc(1, 20, "c");
    EXPECT_EQ(LabelAllocCount, 3u);
    EXPECT_EQ(LabelFreeCount, 1u);
    EXPECT_EQ(LabelBytesNow, 70u);
    EXPECT_EQ(LabelPeakBytes, 150u);
    EXPECT_EQ(LabelPeakLive, 2);
    LabelFree(b);
    LabelFree(c);
    EXPECT_EQ(LabelBytesNow, 0u);
    EXPECT_EQ(LabelPeakBytes, 150u);
}

TEST_F(LabelAllocTest, NegativeAndOversizedRequestsAreRefusedUntouched)
{
    // The size has to be worked out in 64 bits before it is judged. For example, 0x20000 x 0x8001
    // is 2^32 + 0x20000, which would pass as a harmless 131072 bytes if it were cut to 32 bits.
    struct Case {
        int32_t Count, Size;
    } cases[] = {
        {-1, 4},
        {4, -1},
        {INT32_MIN, -1},          // product positive, still refused
        {0x10000, 0x10000},       // exactly 4 GiB: 0 in 32 bits
        {0x20000, 0x8001},        // wraps to a small 32-bit size
        {0x10, 0x0FFFFFFF},       // n + 16 is exactly 2^32
        {INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelAlloc(c.Count, c.Size, "big"), nullptr) << c.Count << " x " << c.Size;
        // The slot starts out non-null, holding its own address, so finding null afterwards proves
        // that the refusal wrote to it.
        void* slot = &slot;
        EXPECT_EQ(LabelAllocToSlot(&slot, c.Count, c.Size, "big", 2), 1);
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(LabelAllocGrouped(c.Count, c.Size, "big", 2), nullptr);
    }
    EXPECT_EQ(LabelTableCount, 0);
    // A capacity of 0 shows that the requests were refused before even the first table was
    // allocated.
    EXPECT_EQ(LabelTableCapacity, 0);
    EXPECT_EQ(LabelGroupCount, 0);
    EXPECT_EQ(LabelAllocCount, 0u);
    EXPECT_EQ(LabelBytesNow, 0u);
}

// Holds copies of the entries and not pointers to the tables, so a later growth or change cannot
// alter the state being compared against.
struct LabelState {
    std::vector<LabelEntry> Table;
    std::vector<LabelGroupEntry> Groups;
    int32_t TableCapacity;
    uint32_t Allocs, Frees;
    uint64_t Bytes, PeakBytes;
    int32_t PeakLive;
};

static LabelState Snapshot(void)
{
    LabelState s;
    s.Table.assign(LabelTable, LabelTable + LabelTableCount);
    s.Groups.assign(LabelGroups, LabelGroups + LabelGroupCount);
    s.TableCapacity = LabelTableCapacity;
    s.Allocs = LabelAllocCount;
    s.Frees = LabelFreeCount;
    s.Bytes = LabelBytesNow;
    s.PeakBytes = LabelPeakBytes;
    s.PeakLive = LabelPeakLive;
    return s;
}

static void ExpectSameState(const LabelState& a, const LabelState& b)
{
    // Equal sizes are required before the loop, since it indexes both vectors by the length of the
    // first.
    ASSERT_EQ(a.Table.size(), b.Table.size());
    for (size_t i = 0; i < a.Table.size(); i++) {
        EXPECT_EQ(a.Table[i].Block, b.Table[i].Block) << i;
        EXPECT_EQ(a.Table[i].Size, b.Table[i].Size) << i;
    }
    ASSERT_EQ(a.Groups.size(), b.Groups.size());
    for (size_t i = 0; i < a.Groups.size(); i++) {
        EXPECT_EQ(a.Groups[i].Data, b.Groups[i].Data) << i;
        EXPECT_EQ(a.Groups[i].Group, b.Groups[i].Group) << i;
    }
    EXPECT_EQ(a.TableCapacity, b.TableCapacity);
    EXPECT_EQ(a.Allocs, b.Allocs);
    EXPECT_EQ(a.Frees, b.Frees);
    EXPECT_EQ(a.Bytes, b.Bytes);
    EXPECT_EQ(a.PeakBytes, b.PeakBytes);
    EXPECT_EQ(a.PeakLive, b.PeakLive);
}

// Both tables are full, so an allocation needs the block and up to two table growths:
// every one of those heap requests is made to fail in turn.
TEST_F(LabelAllocTest, HeapFailureAtAnyStepLeavesEveryTableAsItWas)
{
    enum Kind { PLAIN, GROUPED, TO_SLOT };
    for (Kind kind : {PLAIN, GROUPED, TO_SLOT}) {
        SCOPED_TRACE(kind);
        // The previous kind left 101 entries and a grown table; the failures below need tables
        // that are exactly full.
        LabelResetForTests();
        for (int i = 0; i < 100; i++) ASSERT_NE(LabelAllocGrouped(1, 4, "fill", 2), nullptr);
        bool succeeded = false;
        // failAfter heap requests succeed and the next one fails. An allocation that makes three
        // requests fails in passes 0, 1 and 2 and succeeds in pass 3, which ends the loop. The
        // limit of 10 stops the test if no pass ever succeeds.
        for (int32_t failAfter = 0; !succeeded; failAfter++) {
            ASSERT_LT(failAfter, 10);
            LabelState before = Snapshot();
            LabelFailAfter = failAfter;
            void* slot = &slot;
            void* data = nullptr;
            if (kind == PLAIN) data = LabelAlloc(1, 32, "new");
            if (kind == GROUPED) data = LabelAllocGrouped(1, 32, "new", 3);
            if (kind == TO_SLOT) {
                int rc = LabelAllocToSlot(&slot, 1, 32, "new", 3);
                EXPECT_EQ(rc == 0, slot != nullptr);
                data = slot;
            }
            // Switches the forced failure off again, so that it cannot hit the next pass or the
            // next fill.
            LabelFailAfter = -1;
            succeeded = data != nullptr;
            // The capacity is compared too: a pointer table that grew before a later request
            // failed must not show up as grown.
            if (!succeeded) ExpectSameState(before, Snapshot());
        }
        EXPECT_EQ(LabelTableCount, 101);
        EXPECT_EQ(LabelTableCapacity, 200);
        EXPECT_EQ(LabelGroupCount, kind == PLAIN ? 100 : 101);
    }
}

TEST_F(LabelAllocTest, GroupIdsStartAtTwoAndSkipLiveIdsAfterWrapping)
{
    EXPECT_EQ(LabelGroupNew(), 2u);
    EXPECT_EQ(LabelGroupNew(), 3u);
    for (uint32_t group : {0u, 1u, 3u}) ASSERT_NE(LabelAllocGrouped(1, 1, "live", group), nullptr);
    // The counter holds the id handed out last, so this makes the next one 0xFFFFFFFF and the one
    // after that wrap.
    LabelGroupCounter = 0xFFFFFFFE;
    EXPECT_EQ(LabelGroupNew(), 0xFFFFFFFFu);
    EXPECT_EQ(LabelGroupWrapped, 0);
    // Id 2 was handed out at the start, but no entry carries it. Reuse depends on live entries and
    // not on which ids were issued before.
    EXPECT_EQ(LabelGroupNew(), 2u);  // 0 and 1 are live
    EXPECT_EQ(LabelGroupWrapped, 1);
    EXPECT_EQ(LabelGroupNew(), 4u);  // 3 is live
}

TEST_F(LabelAllocTest, GroupFreesReleaseOnlyTheirGroupAndTreatSlotsAsAsked)
{
    struct Case {
        void (*Free)(uint32_t group);
        bool ClearsSlots;
    } cases[] = {{LabelGroupFree, true}, {LabelGroupFreeKeepSlots, false}};
    for (const Case& c : cases) {
        LabelResetForTests();
        uint32_t g = LabelGroupNew();
        uint32_t other = LabelGroupNew();
        void* slotA = nullptr;
        void* slotB = nullptr;
        void* slotOther = nullptr;
        ASSERT_EQ(LabelAllocToSlot(&slotA, 2, 8, "a", g), 0);
        // The foreign entry sits between entries of the group, so the walk has to pass over it
        // while removals move other entries into the holes.
        ASSERT_EQ(LabelAllocToSlot(&slotOther, 1, 8, "o", other), 0);
        void* loose = LabelAllocGrouped(1, 16, "loose", g);
        ASSERT_EQ(LabelAllocToSlot(&slotB, 4, 8, "b", g), 0);
        ASSERT_NE(loose, nullptr);
        // Copies are needed because the group free may clear the slots, and the expected values
        // below are the old addresses.
        void* oldA = slotA;
        void* oldB = slotB;
        void* keepOther = slotOther;

        c.Free(g);
        EXPECT_EQ(LabelTableCount, 1);
        EXPECT_EQ(LabelTable[0].Block, BlockOf(keepOther));
        ASSERT_EQ(LabelGroupCount, 1);
        EXPECT_EQ(LabelGroups[0].Data, keepOther);
        EXPECT_EQ(slotOther, keepOther);
        // After LabelGroupFreeKeepSlots the slots still hold addresses of freed blocks. They may
        // be compared, as here, but no longer read through.
        EXPECT_EQ(slotA, c.ClearsSlots ? nullptr : oldA);
        EXPECT_EQ(slotB, c.ClearsSlots ? nullptr : oldB);
        EXPECT_EQ(LabelFreeCount, 3u);
        EXPECT_TRUE(Reports.empty());

        c.Free(g);  // no entry carries it any more
        c.Free(77);
        EXPECT_EQ(LabelTableCount, 1);
        EXPECT_EQ(LabelGroupCount, 1);
        EXPECT_EQ(slotOther, keepOther);
    }
}

// The walk from the last entry would free the outer block before clearing a slot kept in it.
TEST_F(LabelAllocTest, GroupFreeClearsASlotKeptInsideAnotherBlockOfTheGroup)
{
    uint32_t g = LabelGroupNew();
    void* first = LabelAllocGrouped(1, 4, "first", g);
    void** outer = (void**)LabelAllocGrouped(2, sizeof(void*), "outer", g);
    ASSERT_EQ(LabelAllocToSlot(&outer[1], 1, 4, "inner", g), 0);
    // The entries stand as first, outer, inner. Removing index 0 moves inner there, leaving inner,
    // outer, so a walk from the end meets outer first.
    LabelFreeGrouped(first);  // the inner entry now sits in front of the outer one
    ASSERT_EQ(LabelGroups[0].Slot, &outer[1]);
    // outer[1] is memory of the outer block, so it has to be cleared while that block is still
    // allocated, whatever the order of the entries.
    LabelGroupFree(g);
    EXPECT_EQ(LabelTableCount, 0);
    EXPECT_EQ(LabelGroupCount, 0);
}

TEST_F(LabelAllocTest, SingleGroupedFreesAndTheirRefusals)
{
    uint32_t g = LabelGroupNew();
    void* slot = nullptr;
    void* loose = LabelAllocGrouped(1, 4, "loose", g);
    ASSERT_EQ(LabelAllocToSlot(&slot, 1, 4, "slot", g), 0);
    void* last = LabelAllocGrouped(1, 4, "last", g);
    void* plain = LabelAlloc(1, 4, "plain");

    // Group entries are loose, slot, last, so last moves to index 0. The pointer table also holds
    // plain and drops from four entries to three.
    LabelFreeGrouped(loose);  // the last entry moves into its place
    ASSERT_EQ(LabelGroupCount, 2);
    EXPECT_EQ(LabelGroups[0].Data, last);
    EXPECT_EQ(LabelGroupLastRemoved.Data, loose);
    EXPECT_EQ(LabelTableCount, 3);

    // LabelFreeSlot clears the slot, so the address is saved for the checks and for the repeated
    // free further down.
    void* held = slot;
    LabelFreeSlot(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(LabelGroupLastRemoved.Slot, &slot);
    EXPECT_EQ(LabelGroupLastRemoved.Data, held);
    EXPECT_EQ(LabelTableCount, 2);
    EXPECT_TRUE(Reports.empty());

    // Addresses that are no group entry: nothing is freed, the slot keeps its value.
    void* notGrouped = plain;
    // plain is live in the pointer table but has no group entry, so both grouped frees must refuse
    // it. held fails for another reason: it is already freed.
    LabelFreeSlot(&notGrouped);
    LabelFreeGrouped(plain);
    LabelFreeGrouped(held);
    EXPECT_EQ(notGrouped, plain);
    EXPECT_EQ(Reports, std::vector<std::string>(3, "attempted free of unknown pointer!"));
    LabelFreeSlot(&slot);  // null slot value
    LabelFreeSlot(nullptr);
    EXPECT_EQ(LabelAllocToSlot(nullptr, 1, 4, "x", g), 1);
    EXPECT_EQ(LabelTableCount, 2);
    EXPECT_EQ(LabelGroupCount, 1);
    LabelFree(plain);
}

TEST_F(LabelAllocTest, CleanupReportsAndFreesWhatIsLeftLastFirst)
{
    // Sizes 3 and 100 make the peak of 103. After gone is freed and 5 bytes are added, 8 bytes in
    // two blocks are left for the cleanup.
    void* a = LabelAlloc(1, 3, "a");
    void* gone = LabelAlloc(1, 100, "gone");
    LabelFree(gone);
    ASSERT_NE(LabelAllocGrouped(1, 5, "b", LabelGroupNew()), nullptr);
    ((uint8_t*)a)[3] = 0;  // over-run found while cleaning up
    LabelCleanup();
    ASSERT_EQ(Reports.size(), 6u);
    EXPECT_EQ(Reports[0], "maxptrlist=100, maxptrs=2, allocs=3, deallocs=1, peak=103 now=8");
    EXPECT_EQ(Reports[1], "memtot nonzero - commencing autocleanup");
    EXPECT_EQ(Reports[2], "unfreed pointer: \"b\" of size 5");
    EXPECT_EQ(Reports[3], "unfreed pointer: \"a\" of size 3");
    // This follows the unfreed line for a, so the leftover is named before its block is freed and
    // its guards are checked. Only the address of a is used here.
    ExpectGuardReport(Reports[4], "Memory Over-run!!! ChunkName=\"a\", 3 Bytes, ptr=$", BlockOf(a));
    EXPECT_EQ(Reports[5], "maxptrlist=100, maxptrs=2, allocs=3, deallocs=3, peak=103 now=0");
    EXPECT_EQ(LabelTable, nullptr);
    EXPECT_EQ(LabelTableCapacity, 0);
    EXPECT_EQ(LabelGroups, nullptr);
    EXPECT_EQ(LabelGroupCount, 0);

    Reports.clear();
    LabelCleanup();  // nothing live: silent
    EXPECT_TRUE(Reports.empty());
    // The cleanup gave the tables back, so this allocation has to build a new one, again with 100
    // entries.
    void* again = LabelAlloc(1, 1, "again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LabelTableCapacity, 100);
    LabelFree(again);
}
