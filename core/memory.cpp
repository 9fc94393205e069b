// Memory manager: named places over movable blocks, counters, log reports and the
// shut-down sweep. The movable blocks are our own small handle table on the C heap, so a
// handle is an opaque non-zero 32-bit value on every target.
#include "core/memory.h"

#include <cstdlib>
#include <cstring>

#include "core/hooks.h"

MemPlaceTable MemPlaces;
int32_t MemRealBytes;
int32_t MemVirtualBytes;
int32_t MemPlacesInUse;
int32_t MemPeakRealBytes;
int32_t MemPeakVirtualBytes;
int32_t MemPeakPlaces;
int32_t MemFailAfter = -1;

// ---- Movable blocks: allocate, lock, unlock, free behind a 32-bit handle ----
// Handle = generation << 24 | (slot + 1), so a stale handle of a reused slot is refused.

struct MovableSlot {
    void* Data;
    uint32_t Generation;
    int32_t Place;       // the manager's place that holds this block, 0 = none
    uint32_t Size;       // bytes the block can hold
    uint64_t LockSerial; // the number of its latest lock or of its allocation (MemLockSerial)
};

static MovableSlot* MovSlots;
static uint32_t MovCapacity;
static uint32_t* MovFree;       // stack of free slot numbers
static uint32_t MovFreeCount;
static const uint32_t MovMaxSlots = 0xFFFFFF;
static uint64_t LockSerials;    // locks and allocations of moveable blocks so far

// Large blocks freed are kept for the next allocations of about their size: an undo level, a
// clip and the image it replaces come and go at a few sizes, and fresh pages cost more to fault
// in (and the freed ones to give back) than the work done in them. A few are kept, the oldest
// going first, within a byte budget; a block larger than the budget goes back to the system at
// once, so closing the largest pictures gives their memory back. An allocation that fails
// lets the kept ones go and tries again. They are no places: the counters, the reports
// and the shut-down sweep see only the blocks in use. Under the address sanitizer a kept
// block is poisoned, so a use after free is still seen.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#endif
#ifdef QV_ASAN
#include <sanitizer/asan_interface.h>
#define QV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QV_POISON(p, n) ((void)(p), (void)(n))
#define QV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
enum { SPARE_BLOCK_MIN = 1 << 20, SPARE_BLOCKS = 4 };
static const uint64_t SpareBudget = (uint64_t)256 << 20;

struct SpareBlock {
    void* Data;
    uint32_t Size;
};
static SpareBlock Spares[SPARE_BLOCKS];   // oldest first
static int32_t SpareCount;
static uint64_t SpareBytes;

// Spare i leaves the list; its block is the caller's.
static void* RemoveSpare(int32_t i)
{
    void* data = Spares[i].Data;
    QV_UNPOISON(data, Spares[i].Size);
    SpareBytes -= Spares[i].Size;
    for (int32_t j = i + 1; j < SpareCount; j++) Spares[j - 1] = Spares[j];
    SpareCount--;
    return data;
}

static void FreeSpareBlocks(void)
{
    while (SpareCount > 0) free(RemoveSpare(0));
}

// The smallest kept block that holds size and is not more than twice as large; of equal ones
// the newest, whose pages are likeliest still in the caches.
static int32_t FittingSpare(uint32_t size)
{
    int32_t best = -1;
    if (size < SPARE_BLOCK_MIN) return best;
    for (int32_t i = 0; i < SpareCount; i++)
        if (size <= Spares[i].Size && size >= Spares[i].Size / 2 && (best < 0 || Spares[i].Size <= Spares[best].Size))
            best = i;
    return best;
}

static void* TakeBlock(uint32_t size, uint32_t* kept)
{
    int32_t i = FittingSpare(size);
    if (i >= 0) {
        *kept = Spares[i].Size;
        return RemoveSpare(i);
    }
    *kept = size;
    void* data = malloc(size ? size : 1);
    if (!data && SpareCount > 0) {
        FreeSpareBlocks();
        data = malloc(size ? size : 1);
    }
    return data;
}

static void GiveBlock(void* data, uint32_t size)
{
    if (size < SPARE_BLOCK_MIN || size > SpareBudget) {
        free(data);
        return;
    }
    while (SpareCount > 0 && (SpareCount == SPARE_BLOCKS || SpareBytes + size > SpareBudget)) free(RemoveSpare(0));
    Spares[SpareCount].Data = data;
    Spares[SpareCount].Size = size;
    SpareCount++;
    SpareBytes += size;
    QV_POISON(data, size);
}

static bool FailInjected(void)
{
    if (MemFailAfter < 0) return false;
    if (MemFailAfter == 0) return true;
    MemFailAfter--;
    return false;
}

static uint32_t MovableAlloc(uint32_t size)
{
    // An injected failure stands for the platform's, which the kept blocks would meet first.
    if (FailInjected()) {
        FreeSpareBlocks();
        return 0;
    }
    if (MovFreeCount == 0) {
        if (MovCapacity >= MovMaxSlots) return 0;
        uint32_t cap = MovCapacity ? MovCapacity * 2 : 256;
        if (cap > MovMaxSlots) cap = MovMaxSlots;
        MovableSlot* slots = (MovableSlot*)realloc(MovSlots, cap * sizeof(MovableSlot));
        if (!slots) return 0;
        MovSlots = slots;
        uint32_t* freeList = (uint32_t*)realloc(MovFree, cap * sizeof(uint32_t));
        if (!freeList) return 0;
        MovFree = freeList;
        for (uint32_t i = cap; i > MovCapacity; i--) {
            MovSlots[i - 1].Data = nullptr;
            MovSlots[i - 1].Generation = 0;
            MovSlots[i - 1].Place = 0;
            MovFree[MovFreeCount++] = i - 1;
        }
        MovCapacity = cap;
    }
    uint32_t kept = 0;
    void* data = TakeBlock(size, &kept);
    if (!data) return 0;
    uint32_t slot = MovFree[--MovFreeCount];
    MovSlots[slot].Data = data;
    MovSlots[slot].Size = kept;
    MovSlots[slot].Place = 0;
    MovSlots[slot].Generation = (MovSlots[slot].Generation + 1) & 0xFF;
    MovSlots[slot].LockSerial = ++LockSerials;
    return (MovSlots[slot].Generation << 24) | (slot + 1);
}

static MovableSlot* MovableFind(uint32_t handle)
{
    uint32_t slot = (handle & 0xFFFFFF) - 1;
    if ((handle & 0xFFFFFF) == 0 || slot >= MovCapacity) return nullptr;
    MovableSlot* s = &MovSlots[slot];
    if (!s->Data || s->Generation != (handle >> 24)) return nullptr;
    return s;
}

static void* MovableLock(uint32_t handle)
{
    MovableSlot* s = MovableFind(handle);
    return s ? s->Data : nullptr;
}

static void MovableFree(uint32_t handle)
{
    MovableSlot* s = MovableFind(handle);
    if (!s) return;
    GiveBlock(s->Data, s->Size);
    s->Data = nullptr;
    MovFree[MovFreeCount++] = (handle & 0xFFFFFF) - 1;
}

// ---- The place table ----
// Places are found by handle through the movable slot and by address through a small
// open-addressing index of the mapped blocks; both give the place a scan from place 1
// would find, without walking the table on every free and lock.

static int32_t* AddrIndex;   // place numbers of mapped blocks, 0 = empty
static uint32_t AddrIndexMask;
static int32_t FreeHint = 1;  // every place below it is in use

static uint32_t AddrHome(const void* p)
{
    uint64_t h = (uint64_t)(uintptr_t)p * 0x9E3779B97F4A7C15ull;
    return (uint32_t)(h >> 32) & AddrIndexMask;
}

static void IndexAdd(int32_t place)
{
    uint32_t i = AddrHome(MemPlaces.Pointer[place]);
    while (AddrIndex[i]) i = (i + 1) & AddrIndexMask;
    AddrIndex[i] = place;
}

static int32_t IndexFind(const void* p)
{
    if (!AddrIndex || !p) return 0;
    for (uint32_t i = AddrHome(p); AddrIndex[i]; i = (i + 1) & AddrIndexMask)
        if (MemPlaces.Pointer[AddrIndex[i]] == p) return AddrIndex[i];
    return 0;
}

// Removes a mapped place before its pointer is cleared (backward-shift deletion).
static void IndexRemove(int32_t place)
{
    uint32_t i = AddrHome(MemPlaces.Pointer[place]);
    while (AddrIndex[i] != place) i = (i + 1) & AddrIndexMask;
    for (uint32_t j = (i + 1) & AddrIndexMask; AddrIndex[j]; j = (j + 1) & AddrIndexMask) {
        uint32_t home = AddrHome(MemPlaces.Pointer[AddrIndex[j]]);
        bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        AddrIndex[i] = AddrIndex[j];
        i = j;
    }
    AddrIndex[i] = 0;
}

static void MapPlace(int32_t place, void* p)
{
    MemPlaces.Pointer[place] = p;
    IndexAdd(place);
}

static void UnmapPlace(int32_t place)
{
    if (!MemPlaces.Pointer[place]) return;
    IndexRemove(place);
    MemPlaces.Pointer[place] = nullptr;
}

static int RebuildIndex(int32_t capacity)
{
    uint32_t size = 64;
    while (size < (uint32_t)capacity * 2) size *= 2;
    int32_t* index = (int32_t*)calloc(size, sizeof(int32_t));
    if (!index) return 1;
    free(AddrIndex);
    AddrIndex = index;
    AddrIndexMask = size - 1;
    for (int32_t i = 1; i < MemPlaces.Capacity; i++)
        if (MemPlaces.Handle[i] && MemPlaces.Pointer[i]) IndexAdd(i);
    return 0;
}

// Two images near the 2 GB pixel limit pass 31 bits: the counters wrap like 32-bit
// hardware instead of overflowing, and come back exact as the blocks are freed.
static int32_t AddBytes(int32_t counter, uint32_t bytes)
{
    return (int32_t)((uint32_t)counter + bytes);
}

static int32_t SubBytes(int32_t counter, uint32_t bytes)
{
    return (int32_t)((uint32_t)counter - bytes);
}

static void RaisePeaks(void)
{
    if (MemRealBytes > MemPeakRealBytes) MemPeakRealBytes = MemRealBytes;
    if (MemVirtualBytes > MemPeakVirtualBytes) MemPeakVirtualBytes = MemVirtualBytes;
    if (MemPlacesInUse > MemPeakPlaces) MemPeakPlaces = MemPlacesInUse;
}

static uint32_t TagOfName(const char* name)
{
    char padded[5] = "    ";
    if (name) {
        for (int i = 0; i < 4 && name[i]; i++) padded[i] = name[i];
    }
    return (uint32_t)(uint8_t)padded[0] | (uint32_t)(uint8_t)padded[1] << 8 |
           (uint32_t)(uint8_t)padded[2] << 16 | (uint32_t)(uint8_t)padded[3] << 24;
}

// The tables are plain heap arrays kept for the manager's lifetime; they are not places.
int MemGrowTable(void)
{
    if (MemPlacesInUse < MemPlaces.Capacity - 2) return 0;
    int64_t cap64 = MemPlaces.Capacity == 0 ? 400 : (int64_t)MemPlaces.Capacity * 3 / 2 + 256;
    if (cap64 > 0x7FFFFFF) return 1;
    int32_t cap = (int32_t)cap64;
    uint32_t* handles = (uint32_t*)calloc(cap, sizeof(uint32_t));
    void** pointers = (void**)calloc(cap, sizeof(void*));
    int16_t* locks = (int16_t*)calloc(cap, sizeof(int16_t));
    uint32_t* sizes = (uint32_t*)calloc(cap, sizeof(uint32_t));
    uint32_t* tags = (uint32_t*)calloc(cap, sizeof(uint32_t));
    if (!handles || !pointers || !locks || !sizes || !tags || FailInjected()) {
        free(handles);
        free(pointers);
        free(locks);
        free(sizes);
        free(tags);
        return 1;
    }
    int32_t old = MemPlaces.Capacity;
    if (old) {
        memcpy(handles, MemPlaces.Handle, old * sizeof(uint32_t));
        memcpy(pointers, MemPlaces.Pointer, old * sizeof(void*));
        memcpy(locks, MemPlaces.LockCount, old * sizeof(int16_t));
        memcpy(sizes, MemPlaces.Size, old * sizeof(uint32_t));
        memcpy(tags, MemPlaces.Tag, old * sizeof(uint32_t));
    }
    free(MemPlaces.Handle);
    free(MemPlaces.Pointer);
    free(MemPlaces.LockCount);
    free(MemPlaces.Size);
    free(MemPlaces.Tag);
    MemPlaces.Handle = handles;
    MemPlaces.Pointer = pointers;
    MemPlaces.LockCount = locks;
    MemPlaces.Size = sizes;
    MemPlaces.Tag = tags;
    MemPlaces.Capacity = cap;
    if (RebuildIndex(cap)) return 1;
    return 0;
}

static int32_t FreePlace(void)
{
    if (FreeHint < 1) FreeHint = 1;
    for (int32_t i = FreeHint; i < MemPlaces.Capacity; i++)
        if (MemPlaces.Handle[i] == 0) {
            FreeHint = i;
            return i;
        }
    return 0;
}

static void TakePlace(int32_t place, uint32_t handle)
{
    MemPlaces.Handle[place] = handle;
    MovableFind(handle)->Place = place;
    FreeHint = place + 1;
}

static void ReleasePlace(int32_t place)
{
    MemPlaces.Handle[place] = 0;
    if (place < FreeHint) FreeHint = place;
}

static int32_t PlaceOfHandle(uint32_t handle)
{
    MovableSlot* slot = handle ? MovableFind(handle) : nullptr;
    if (!slot) return 0;
    int32_t place = slot->Place;
    return place > 0 && place < MemPlaces.Capacity && MemPlaces.Handle[place] == handle ? place : 0;
}

static int32_t PlaceOfAddress(const void* block)
{
    return IndexFind(block);
}

void* MemAlloc(uint32_t size, const char* name)
{
    if (MemGrowTable()) return nullptr;
    if (size > 0xFFFFFFFFu - 4) return nullptr;
    uint32_t s = size + 4;
    int32_t place = FreePlace();
    if (!place) {
        CoreLog("Out of memory places\n");
        return nullptr;
    }
    uint32_t handle = MovableAlloc(s);
    if (!handle) return nullptr;
    void* p = MovableLock(handle);
    if (!p) {
        MovableFree(handle);
        return nullptr;
    }
    TakePlace(place, handle);
    MapPlace(place, p);
    MemPlaces.LockCount[place] = 1;
    MemPlaces.Tag[place] = TagOfName(name);
    MemPlaces.Size[place] = s;
    MemVirtualBytes = AddBytes(MemVirtualBytes, s);
    MemRealBytes = AddBytes(MemRealBytes, s);
    MemPlacesInUse++;
    RaisePeaks();
    memset(p, 0, (size_t)(s / 4) * 4);
    return p;
}

int MemFreeNamed(void* block, const char* name)
{
    int32_t place = PlaceOfAddress(block);
    if (!place) {
        CoreLog("Free again \"%s\"\n", name ? name : "");
        return 1;
    }
    MovableFree(MemPlaces.Handle[place]);
    MemPlaces.LockCount[place] = 0;
    UnmapPlace(place);
    ReleasePlace(place);
    MemRealBytes = SubBytes(MemRealBytes, MemPlaces.Size[place]);
    MemVirtualBytes = SubBytes(MemVirtualBytes, MemPlaces.Size[place]);
    MemPlacesInUse--;
    return 0;
}

int MemFree(void* block)
{
    return MemFreeNamed(block, "");
}

uint32_t MemAllocVirtual(uint32_t size, const char* name)
{
    if (MemGrowTable()) return 0;
    if (size > 0xFFFFFFFFu - 4) return 0;
    uint32_t s = size + 4;
    int32_t place = FreePlace();
    if (!place) {
        CoreLog("Out of memory places\n");
        return 0;
    }
    uint32_t handle = MovableAlloc(s);
    if (!handle) {
        CoreLog("Out of moveable places\n");
        return 0;
    }
    MemPlaces.Tag[place] = TagOfName(name);
    TakePlace(place, handle);
    MemPlaces.Pointer[place] = nullptr;
    MemPlaces.LockCount[place] = 0;
    MemPlaces.Size[place] = s;
    MemVirtualBytes = AddBytes(MemVirtualBytes, s);
    MemPlacesInUse++;
    RaisePeaks();
    return handle;
}

void* MemLock(uint32_t handle)
{
    int32_t place = PlaceOfHandle(handle);
    if (!place) {
        CoreLog("Lock of unlisted virtual memory\n");
        return nullptr;
    }
    MovableFind(handle)->LockSerial = ++LockSerials;
    if (MemPlaces.Pointer[place]) {
        MemPlaces.LockCount[place]++;
        CoreLog("Mem: \"%s\" was used %d times at once.\n", MemTagText(MemPlaces.Tag[place]),
                  (int)MemPlaces.LockCount[place]);
        return MemPlaces.Pointer[place];
    }
    void* p = MovableLock(handle);
    if (!p) {
        CoreLog("Could not get lock on virtual memory\n");
        return nullptr;
    }
    MapPlace(place, p);
    MemRealBytes = AddBytes(MemRealBytes, MemPlaces.Size[place]);
    RaisePeaks();
    MemPlaces.LockCount[place] = 1;
    return p;
}

int MemUnlock(uint32_t handle)
{
    int32_t place = PlaceOfHandle(handle);
    if (!place) {
        CoreLog("Unlock on unlisted memory\n");
        return 1;
    }
    if (!MemPlaces.Pointer[place]) {
        CoreLog("Unlock again \"%s\"\n", MemTagText(MemPlaces.Tag[place]));
        return 1;
    }
    if (--MemPlaces.LockCount[place] > 0) return 0;
    UnmapPlace(place);
    MemRealBytes = SubBytes(MemRealBytes, MemPlaces.Size[place]);
    return 0;
}

int MemFreeVirtual(uint32_t handle)
{
    int32_t place = PlaceOfHandle(handle);
    if (!place) {
        CoreLog("Free again of virtual memory.\n");
        return 1;
    }
    if (MemPlaces.LockCount[place] != 0) {
        CoreLog("Memory: \"%s\" was not unlocked before unvirt.\n", MemTagText(MemPlaces.Tag[place]));
        MemPlaces.LockCount[place] = 0;
        if (MemPlaces.Pointer[place]) MemRealBytes = SubBytes(MemRealBytes, MemPlaces.Size[place]);
        UnmapPlace(place);
    }
    MovableFree(handle);
    ReleasePlace(place);
    MemVirtualBytes = SubBytes(MemVirtualBytes, MemPlaces.Size[place]);
    MemPlacesInUse--;
    return 0;
}

uint64_t MemLockSerial(uint32_t handle, int16_t* locks)
{
    int32_t place = PlaceOfHandle(handle);
    *locks = place ? MemPlaces.LockCount[place] : 0;
    return place ? MovableFind(handle)->LockSerial : 0;
}

uint32_t MemHandleOf(const void* block)
{
    int32_t place = PlaceOfAddress(block);
    return place ? MemPlaces.Handle[place] : 0;
}

int32_t MemBytesInUse(void)
{
    return MemVirtualBytes;
}

const char* MemTagText(uint32_t tag)
{
    static char text[5];
    text[0] = (char)(tag & 0xFF);
    text[1] = (char)((tag >> 8) & 0xFF);
    text[2] = (char)((tag >> 16) & 0xFF);
    text[3] = (char)((tag >> 24) & 0xFF);
    text[4] = 0;
    return text;
}

int MemReportClose(void)
{
    if (!CoreHooks.LogIsOpen()) return 0;
    CoreLog("\nMax memory used:%8ld real %8ld virtual %3ld places\n", (long)MemPeakRealBytes,
              (long)MemPeakVirtualBytes, (long)MemPeakPlaces);
    CoreLog("\nIn use at close:%8ld real %8ld virtual %3ld places\n", (long)MemRealBytes,
              (long)MemVirtualBytes, (long)MemPlacesInUse);
    return 0;
}

int MemFreeAll(void)
{
    int count = 0;
    for (int32_t i = 0; i < MemPlaces.Capacity; i++) {
        if (!MemPlaces.Handle[i]) continue;
        if (MemPlaces.Pointer[i]) {
            CoreLog("Auto un-locked : %s (%ld)\n", MemTagText(MemPlaces.Tag[i]), (long)MemPlaces.Size[i]);
            MemPlaces.LockCount[i] = 0;
        }
        MovableFree(MemPlaces.Handle[i]);
        CoreLog("Auto freed    : %s\n", MemTagText(MemPlaces.Tag[i]));
        UnmapPlace(i);
        ReleasePlace(i);
        count++;
    }
    CoreLog("\nAuto - removed memory places = %d\n", count);
    FreeSpareBlocks();
    // Every place is gone, so nothing is in use whatever the blocks' states were.
    MemRealBytes = MemVirtualBytes = MemPlacesInUse = 0;
    if (MemPlaces.Capacity) {
        free(MemPlaces.Handle);
        free(MemPlaces.Pointer);
        free(MemPlaces.LockCount);
        free(MemPlaces.Size);
        free(MemPlaces.Tag);
        memset(&MemPlaces, 0, sizeof MemPlaces);
        free(AddrIndex);
        AddrIndex = nullptr;
        AddrIndexMask = 0;
        FreeHint = 1;
    }
    return 0;
}

void* QVAPI MemAllocCallback(uint32_t size, const char* name)
{
    return MemAlloc(size, name);
}

int QVAPI MemFreeCallback(void* block)
{
    return MemFree(block);
}

void MemResetForTests(void)
{
    MemFreeAll();
    MemRealBytes = MemVirtualBytes = MemPlacesInUse = 0;
    MemPeakRealBytes = MemPeakVirtualBytes = MemPeakPlaces = 0;
    MemFailAfter = -1;
}

uint64_t MemKeptBytes(void)
{
    return SpareBytes;
}

uint32_t MemSizeOf(const void* block)
{
    int32_t place = PlaceOfAddress(block);
    return place ? MemPlaces.Size[place] - 4 : 0;
}
