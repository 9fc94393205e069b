// Labelled allocator: guarded calloc blocks in a pointer table, allocation groups over them,
// and the trace reports of guard faults, unknown frees and leaks at shut-down.
#include "core/labelalloc.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

LabelEntry* LabelTable;
int32_t LabelTableCapacity;
int32_t LabelTableCount;
LabelEntry LabelLastRemoved;

uint32_t LabelAllocCount;
uint32_t LabelFreeCount;
uint64_t LabelBytesNow;
uint64_t LabelPeakBytes;
int32_t LabelPeakLive;
int32_t LabelPeakCapacity;

LabelGroupEntry* LabelGroups;
int32_t LabelGroupCapacity;
int32_t LabelGroupCount;
LabelGroupEntry LabelGroupLastRemoved;
uint32_t LabelGroupCounter = 1;
int32_t LabelGroupWrapped;

int32_t LabelFailAfter = -1;
void (*LabelTraceHook)(const char* text);

static const uint8_t GuardBytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
static const int32_t TableStep = 100;

void TraceDiscard(const char* format, ...)
{
    (void)format;
}

// Every report passes here so a test hook can see the text the trace would get.
static void LabelReport(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

static void LabelReport(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TraceDiscard("%s", text);
    if (LabelTraceHook) LabelTraceHook(text);
}

static const char* LabelText(const char* label)
{
    return label ? label : "(null)";
}

static void* LabelCalloc(size_t count, size_t size)
{
    if (LabelFailAfter == 0) return nullptr;
    if (LabelFailAfter > 0) LabelFailAfter--;
    return calloc(count, size);
}

// Makes room for one more entry in a table of `entrySize`-byte entries; 1 when the heap
// refuses, and then the old table stays in place.
static int GrowTable(void** table, int32_t* capacity, int32_t count, size_t entrySize)
{
    if (count < *capacity) return 0;
    if (*capacity > INT32_MAX - TableStep) return 1;
    int32_t cap = *capacity + TableStep;
    void* grown = LabelCalloc((size_t)cap, entrySize);
    if (!grown) return 1;
    if (count) memcpy(grown, *table, (size_t)count * entrySize);
    free(*table);
    *table = grown;
    *capacity = cap;
    return 0;
}

// ---- Pointer table ----

static int LabelTableAdd(uint8_t* block, const char* label, uint32_t n)
{
    if (GrowTable((void**)&LabelTable, &LabelTableCapacity, LabelTableCount, sizeof(LabelEntry))) return 1;
    LabelTable[LabelTableCount++] = {block, n, label};
    LabelBytesNow += n;
    if (LabelBytesNow > LabelPeakBytes) LabelPeakBytes = LabelBytesNow;
    if (LabelTableCount > LabelPeakLive) LabelPeakLive = LabelTableCount;
    if (LabelTableCapacity > LabelPeakCapacity) LabelPeakCapacity = LabelTableCapacity;
    return 0;
}

// Compared as integers: the address may be anything a caller passed in.
static int LabelTableRemove(uintptr_t block)
{
    for (int32_t i = 0; i < LabelTableCount; i++) {
        if ((uintptr_t)LabelTable[i].Block != block) continue;
        LabelLastRemoved = LabelTable[i];
        LabelBytesNow -= LabelTable[i].Size;
        LabelTable[i] = LabelTable[--LabelTableCount];
        return 1;
    }
    return 0;
}

static int LabelGuardBroken(const uint8_t* guard)
{
    return memcmp(guard, GuardBytes, sizeof GuardBytes) != 0;
}

static void LabelReportGuard(const char* message)
{
    // The whole address: a 64-bit block must not be cut to its low half.
    LabelReport("%s ChunkName=\"%s\", %u Bytes, ptr=$%08" PRIx64, message, LabelText(LabelLastRemoved.Label),
                LabelLastRemoved.Size, (uint64_t)(uintptr_t)LabelLastRemoved.Block);
}

static void LabelStatistics(void)
{
    LabelReport("maxptrlist=%d, maxptrs=%d, allocs=%u, deallocs=%u, peak=%" PRIu64 " now=%" PRIu64,
                LabelPeakCapacity, LabelPeakLive, LabelAllocCount, LabelFreeCount, LabelPeakBytes, LabelBytesNow);
}

// ---- Blocks ----

void* LabelAlloc(int32_t count, int32_t size, const char* label)
{
    if (!label)
        LabelReport("Warning - memory allocation without label! (desc==NULL)");
    else if (!label[0])
        LabelReport("Warning - memory allocation with empty label! (desc[0]==0)");
    if (count < 0 || size < 0) return nullptr;
    // The size word is 32-bit: the whole block, guards included, must fit it.
    uint64_t n = (uint64_t)count * (uint64_t)size;
    if (n + 16 > 0xFFFFFFFFu) return nullptr;
    uint8_t* block = (uint8_t*)LabelCalloc((size_t)((n + 16) / 4), 4);
    if (!block) return nullptr;
    if (LabelTableAdd(block, label, (uint32_t)n)) {
        free(block);
        return nullptr;
    }
    uint32_t size32 = (uint32_t)n;
    memcpy(block, &size32, 4);
    memcpy(block + 4, GuardBytes, 4);
    memcpy(block + LABEL_HEADER_BYTES + n, GuardBytes, 4);
    LabelAllocCount++;
    return block + LABEL_HEADER_BYTES;
}

void LabelFree(void* data)
{
    if (!data || !LabelTableRemove((uintptr_t)data - LABEL_HEADER_BYTES)) {
        LabelReport("attempted free of unknown pointer!");
        return;
    }
    uint8_t* block = LabelLastRemoved.Block;
    if (LabelGuardBroken(block + LABEL_HEADER_BYTES + LabelLastRemoved.Size)) LabelReportGuard("Memory Over-run!!!");
    if (LabelGuardBroken(block + 4)) LabelReportGuard("Memory Under-run!!!");
    LabelFreeCount++;
    free(block);
}

static void FreeGroupTable(void)
{
    free(LabelGroups);
    LabelGroups = nullptr;
    LabelGroupCapacity = 0;
    LabelGroupCount = 0;
}

void LabelCleanup(void)
{
    if (LabelTableCount > 0) {
        LabelStatistics();
        LabelReport("memtot nonzero - commencing autocleanup");
        while (LabelTableCount > 0) {
            const LabelEntry& last = LabelTable[LabelTableCount - 1];
            LabelReport("unfreed pointer: \"%s\" of size %u", LabelText(last.Label), last.Size);
            LabelFree(last.Block + LABEL_HEADER_BYTES);
        }
        LabelStatistics();
    }
    free(LabelTable);
    LabelTable = nullptr;
    LabelTableCapacity = 0;
    // Every grouped block is gone, so the group entries would only be stale addresses.
    FreeGroupTable();
}

// ---- Groups ----

uint32_t LabelGroupNew(void)
{
    LabelGroupCounter++;
    if (LabelGroupCounter != 0 && !LabelGroupWrapped) return LabelGroupCounter;
    // Once ids have wrapped, skip every id a live group still carries.
    LabelGroupWrapped = 1;
    for (int32_t i = 0; i < LabelGroupCount; i++) {
        if (LabelGroups[i].Group != LabelGroupCounter) continue;
        LabelGroupCounter++;
        i = -1;
    }
    return LabelGroupCounter;
}

static int LabelGroupReserve(void)
{
    return GrowTable((void**)&LabelGroups, &LabelGroupCapacity, LabelGroupCount, sizeof(LabelGroupEntry));
}

static int LabelGroupAdd(void* data, void** slot, uint32_t group)
{
    if (LabelGroupReserve()) return 1;
    LabelGroups[LabelGroupCount++] = {data, slot, group};
    return 0;
}

static void LabelGroupRemoveAt(int32_t i)
{
    LabelGroupLastRemoved = LabelGroups[i];
    LabelGroups[i] = LabelGroups[--LabelGroupCount];
}

// 1 when the entry of `data` was removed (a copy kept in LabelGroupLastRemoved).
static int LabelGroupRemove(void* data)
{
    for (int32_t i = 0; i < LabelGroupCount; i++) {
        if (LabelGroups[i].Data != data) continue;
        LabelGroupRemoveAt(i);
        return 1;
    }
    LabelReport("attempted free of unknown pointer!");
    return 0;
}

// The group entry's room is made before the block so a failure leaves both tables as they were.
static void* AllocIntoGroup(void** slot, int32_t count, int32_t size, const char* label, uint32_t group)
{
    if (LabelGroupReserve()) return nullptr;
    void* data = LabelAlloc(count, size, label);
    if (data) LabelGroupAdd(data, slot, group);
    return data;
}

int LabelAllocToSlot(void** slot, int32_t count, int32_t size, const char* label, uint32_t group)
{
    if (!slot) return 1;
    *slot = AllocIntoGroup(slot, count, size, label, group);
    return *slot ? 0 : 1;
}

void* LabelAllocGrouped(int32_t count, int32_t size, const char* label, uint32_t group)
{
    return AllocIntoGroup(nullptr, count, size, label, group);
}

void LabelFreeSlot(void** slot)
{
    if (!slot || !*slot) return;
    if (!LabelGroupRemove(*slot)) return;
    LabelFree(*slot);
    *slot = nullptr;
}

void LabelFreeGrouped(void* data)
{
    if (LabelGroupRemove(data)) LabelFree(data);
}

// From the last entry down: the entry moved into a freed place has been visited already.
void LabelGroupFreeKeepSlots(uint32_t group)
{
    for (int32_t i = LabelGroupCount - 1; i >= 0; i--) {
        if (LabelGroups[i].Group != group) continue;
        LabelGroupRemoveAt(i);
        LabelFree(LabelGroupLastRemoved.Data);
    }
}

void LabelGroupFree(uint32_t group)
{
    // Slots are cleared while every block of the group is still live: a slot may sit
    // inside another block of the same group.
    for (int32_t i = 0; i < LabelGroupCount; i++)
        if (LabelGroups[i].Group == group && LabelGroups[i].Slot) *LabelGroups[i].Slot = nullptr;
    LabelGroupFreeKeepSlots(group);
}

void LabelResetForTests(void)
{
    for (int32_t i = 0; i < LabelTableCount; i++) free(LabelTable[i].Block);
    free(LabelTable);
    LabelTable = nullptr;
    LabelTableCapacity = LabelTableCount = 0;
    LabelLastRemoved = {};
    FreeGroupTable();
    LabelGroupLastRemoved = {};
    LabelAllocCount = LabelFreeCount = 0;
    LabelBytesNow = LabelPeakBytes = 0;
    LabelPeakLive = LabelPeakCapacity = 0;
    LabelGroupCounter = 1;
    LabelGroupWrapped = 0;
    LabelFailAfter = -1;
    LabelTraceHook = nullptr;
}
