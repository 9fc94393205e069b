// Byte-order aware field I/O on binary streams: every binary reader and writer declares the
// file's byte order once (ByteOrderReset, then FileIsBigEndian) and moves its 8-, 16- and
// 32-bit fields through these helpers, which swap only when file and machine orders differ.
#pragma once
#include <cstdint>
#include <cstdio>

extern uint16_t FileIsBigEndian;   // order of the file being processed: 1 big-endian, 0 little
extern uint16_t HostIsBigEndian;   // order of the machine; ByteOrderReset sets 0

enum { FILE_CHUNK_SIZE = 2048 };   // block size of FileReadChunked / FileWriteChunked

void ByteOrderReset(void);

// Swapped only when the two orders differ (compared as truth values).
uint16_t FileSwap16(uint16_t value);
int16_t FileSwap16Signed(int16_t value);
uint32_t FileSwap32(uint32_t value);

// Single fields. They report no failure: a short read gives 0 bytes for what was missing;
// callers that must see truncation test feof/ferror or use FileReadExact.
uint32_t FileReadU32(FILE* stream);
uint16_t FileReadU16(FILE* stream);
uint8_t FileReadU8(FILE* stream);
// Reads count bytes; bytes past a short read are zeroed. Returns buffer.
void* FileReadBytes(void* buffer, uint32_t count, FILE* stream);

// 1 written, 0 failed.
int FileWriteU32(uint32_t value, FILE* stream);
int FileWriteU16(uint16_t value, FILE* stream);
int FileWriteU8(uint32_t value, FILE* stream);   // the low byte
int FileWriteBytes(const void* buffer, uint32_t count, FILE* stream);

// itemSize x itemCount bytes in 2048-byte blocks: itemCount when all moved, 0 at the first
// incomplete block.
uint32_t FileWriteChunked(const void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream);
uint32_t FileReadChunked(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream);

// 0 when all count bytes arrived, 1 otherwise.
int FileReadExact(void* buffer, uint32_t count, FILE* stream);
// A 4-byte IEEE single in the file's order; 0.0 on a short read.
float FileReadFloat(FILE* stream);

// Both flags back to 0 (tests).
void FileIoReset(void);
