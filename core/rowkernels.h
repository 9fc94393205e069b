// Kernels over rows of bytes that several floors share, each on the vector path the processor
// and the limits give (core/vectorpath.h), with the bytes of the one-by-one loop on every path.
#pragma once
#include <cstddef>
#include <cstdint>

// How many of the first n bytes equal value (the length of the run at the start).
size_t ByteRunLength(const uint8_t* bytes, size_t n, uint8_t value);
// n bytes copied into memory that is not read again soon: streaming stores, where the
// processor has them, write the copy without first reading its lines into the caches the
// caller works in. The same bytes as memcpy; the blocks do not overlap.
void CopyPastCaches(uint8_t* to, const uint8_t* from, size_t n);
// Each of count four-byte words of row exclusive-ored with flip (its bytes in memory order).
void XorWords(uint8_t* row, int32_t count, uint32_t flip);
