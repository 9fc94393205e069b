// Stream helpers for the chunked readers and writers: fixed-size block transfers and the
// exact chunk-identifier comparison.
#include "imagefiles/streams.h"

#include <cstring>

#include "core/safefile.h"

// Moves large byte counts between streams and memory in fixed blocks, and compares chunk
// identifiers byte by byte. Reads pass through a stack block, so after a short read the caller's
// buffer holds only the complete blocks before it. The loops run while more than one block is left
// and the remainder goes last: 600 bytes are read as 256, 256 and 88, and 512 as 256 and 256.
uint32_t FileReadInPieces(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream)
{
    uint8_t block[STREAM_READ_BLOCK];
    uint8_t* out = (uint8_t*)buffer;
    uint64_t left = (uint64_t)itemSize * itemCount;
    while (left > STREAM_READ_BLOCK) {
        if (fread(block, STREAM_READ_BLOCK, 1, stream) != 1) return 0;
        memcpy(out, block, STREAM_READ_BLOCK);
        out += STREAM_READ_BLOCK;
        left -= STREAM_READ_BLOCK;
    }
    if (left) {
        if (fread(block, (size_t)left, 1, stream) != 1) return 0;
        memcpy(out, block, (size_t)left);
    }
    return itemSize;
}

uint32_t FileWriteInPieces(const void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream)
{
    const uint8_t* in = (const uint8_t*)buffer;
    uint64_t left = (uint64_t)itemSize * itemCount;
    while (left > STREAM_WRITE_BLOCK) {
        if (fwrite(in, STREAM_WRITE_BLOCK, 1, stream) != 1 || ferror(stream)) {
            SafeFileNoteWriteError();
            return 0;
        }
        in += STREAM_WRITE_BLOCK;
        left -= STREAM_WRITE_BLOCK;
    }
    if (left && (fwrite(in, (size_t)left, 1, stream) != 1 || ferror(stream))) {
        SafeFileNoteWriteError();
        return 0;
    }
    return itemSize;
}

int32_t CompareChunkId(const char* a, const char* b)
{
    for (;; a++, b++) {
        signed char ca = (signed char)*a, cb = (signed char)*b;
        if (ca != cb) {
            // The end tests come before the signed comparison because bytes from 0x80 up are
            // negative: an ended text against 0xE9 would otherwise compare 0 with -23 and sort
            // last.
            if (!ca) return -1;
            if (!cb) return 1;
            return ca < cb ? -1 : 1;
        }
        if (!ca) return 0;
    }
}

int32_t IdentityValue(int32_t value)
{
    return value;
}
