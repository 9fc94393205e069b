// Small operations on binary streams that the chunked formats (IFF, TRIM) and others share:
// large transfers in fixed blocks, the chunk-id comparison and a pass-through; with them the
// length of an open file, which the core holds for the INI reader too.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/filelength.h"

enum {
    STREAM_READ_BLOCK = 256,    // FileReadInPieces
    STREAM_WRITE_BLOCK = 1024   // FileWriteInPieces
};

// itemSize x itemCount bytes in blocks: itemSize when every block moved, 0 at the first
// that did not (a total of 0 moves nothing and gives itemSize).
uint32_t FileReadInPieces(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream);
uint32_t FileWriteInPieces(const void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream);

// 0 equal; -1 when a sorts first, 1 when b does (signed bytes; a shorter text sorts first).
int32_t CompareChunkId(const char* a, const char* b);

// Part of the stream readers' interface, kept for its callers; the program itself does not call it.
int32_t IdentityValue(int32_t value);
