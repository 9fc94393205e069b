// The length of an open file without moving its position: the INI reader and the image
// readers both size their buffers by it, so it stands once, below both.
#pragma once
#include <cstdint>
#include <cstdio>

// Length of the file in bytes, the position left where it was; -1 when it cannot be told.
int64_t FileLength(FILE* stream);
// fseek with a 64-bit offset on both targets; 0 when it moved.
int FileSeek64(FILE* stream, int64_t offset, int whence);
