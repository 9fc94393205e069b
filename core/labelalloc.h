// Labelled allocator for small working buffers: zero-filled heap blocks bracketed by guard
// words and recorded with their caller's label, so over-runs, double frees and leaks show up
// in the trace; allocation groups let a caller free many blocks at once.
#pragma once
#include <cstdint>

// One heap block per allocation (n = count * size bytes of data):
//
//   +0      uint32 n          machine byte order
//   +4      DE AD BE EF       guard before the data
//   +8      n bytes           data (the address handed out)
//   +8+n    DE AD BE EF       guard after the data
//   ...     1-4 spare bytes   the block is (n + 16) / 4 cleared 4-byte elements
enum { LABEL_HEADER_BYTES = 8 };

struct LabelEntry {
    uint8_t* Block;        // start of the heap block, not the data
    uint32_t Size;         // n
    const char* Label;     // the caller's text, kept by reference
};

struct LabelGroupEntry {
    void* Data;            // data address of the block
    void** Slot;           // the caller's variable that holds Data; null when none
    uint32_t Group;
};

// Pointer table: live entries are dense, capacity grows by 100.
extern LabelEntry* LabelTable;
extern int32_t LabelTableCapacity;
extern int32_t LabelTableCount;          // live blocks
extern LabelEntry LabelLastRemoved;      // copy of the entry removed last

extern uint32_t LabelAllocCount;         // allocations made
extern uint32_t LabelFreeCount;          // frees made
extern uint64_t LabelBytesNow;           // sum of n over the live blocks
extern uint64_t LabelPeakBytes;
extern int32_t LabelPeakLive;
extern int32_t LabelPeakCapacity;

// Group table: dense like the pointer table.
extern LabelGroupEntry* LabelGroups;
extern int32_t LabelGroupCapacity;
extern int32_t LabelGroupCount;
extern LabelGroupEntry LabelGroupLastRemoved;
extern uint32_t LabelGroupCounter;       // last id handed out; 1 at start-up
extern int32_t LabelGroupWrapped;        // set once the counter has passed zero

// Data address of a new zeroed block, or null (negative count or size, a block that would
// not fit 32 bits, heap or table exhaustion).
void* LabelAlloc(int32_t count, int32_t size, const char* label);
// Frees a block after its guard checks; an address the table does not hold is only reported.
void LabelFree(void* data);
// Shut-down: frees every live block with a report, then both tables.
void LabelCleanup(void);

uint32_t LabelGroupNew(void);
// 0: *slot holds the new block, entered in the group with that slot; 1: *slot = null.
// Part of the labelled allocator's interface, kept for its callers; the program itself does not call it.
int LabelAllocToSlot(void** slot, int32_t count, int32_t size, const char* label, uint32_t group);
void* LabelAllocGrouped(int32_t count, int32_t size, const char* label, uint32_t group);
// Part of the labelled allocator's interface, kept for its callers; the program itself does not call it.
void LabelFreeSlot(void** slot);
void LabelFreeGrouped(void* data);
void LabelGroupFree(uint32_t group);
void LabelGroupFreeKeepSlots(uint32_t group);

// Trace sink of the allocator, several readers and the ray tracer: keeps nothing.
void TraceDiscard(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Test hooks: the heap fails once the given number of further requests have succeeded
// (-1: never); LabelTraceHook, when set, receives every formatted report.
extern int32_t LabelFailAfter;
extern void (*LabelTraceHook)(const char* text);

// Frees every block and both tables without reports; counters and hooks back to start-up.
void LabelResetForTests(void);
