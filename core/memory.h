// The program's memory manager: a table of named places over movable blocks, with
// byte and place counters, log reports and a shut-down sweep. Fixed blocks (MemAlloc)
// come zero-filled and locked; moveable blocks (MemAllocVirtual) are mapped only between
// MemLock and MemUnlock. Modules loaded at run time reach it through the stdcall callbacks.
#pragma once
#include <cstdint>
#include "core/callconv.h"

struct MemPlaceTable {
    uint32_t* Handle;     // platform handle of the block; 0 = place free
    void** Pointer;       // the block's address while locked
    int16_t* LockCount;   // outstanding locks
    uint32_t* Size;       // accounted size: requested + 4
    uint32_t* Tag;        // first four characters of the name, first in the low byte
    int32_t Capacity;     // places, place 0 never used
};

extern MemPlaceTable MemPlaces;
extern int32_t MemRealBytes;      // bytes of the locked blocks
extern int32_t MemVirtualBytes;   // bytes of all blocks
extern int32_t MemPlacesInUse;
extern int32_t MemPeakRealBytes;
extern int32_t MemPeakVirtualBytes;
extern int32_t MemPeakPlaces;

void* MemAlloc(uint32_t size, const char* name);
int MemFree(void* block);
int MemFreeNamed(void* block, const char* name);
uint32_t MemAllocVirtual(uint32_t size, const char* name);
void* MemLock(uint32_t handle);
int MemUnlock(uint32_t handle);
int MemFreeVirtual(uint32_t handle);
// The number of a moveable block's latest lock (or of its allocation), counted over all
// blocks, and its outstanding locks; 0 and 0 for an unknown handle. Bytes read under one
// number are still the block's while the number holds: whoever writes them locks it first.
uint64_t MemLockSerial(uint32_t handle, int16_t* locks);
// Part of the memory manager's interface, kept for its callers; the program itself does not call it.
uint32_t MemHandleOf(const void* block);
int32_t MemBytesInUse(void);
const char* MemTagText(uint32_t tag);
int MemReportClose(void);
int MemFreeAll(void);
int MemGrowTable(void);

void* QVAPI MemAllocCallback(uint32_t size, const char* name);
int QVAPI MemFreeCallback(void* block);

// Forgets every block without freeing (tests start from a clean manager).
void MemResetForTests(void);

// Test hook: the platform allocation fails once the given number of further
// allocations have succeeded (-1: never).
extern int32_t MemFailAfter;

// Bytes of the freed blocks kept for reuse (in none of the counters above).
uint64_t MemKeptBytes(void);

// The size a block from MemAlloc was asked with; 0 when the address is no locked block.
uint32_t MemSizeOf(const void* block);
