// Small file helpers: stepping through a multiple-selection dialog result, the program's own
// run-length coding of byte buffers (key-space files), and the name test for animations.
// The 4-bit grey picture readers are declared with the other readers (readers.h).
#pragma once
#include <cstdint>
#include <cstdio>

// result: NUL-separated strings ended by an empty one. Names after the folder, or 1 for a
// single full path.
int32_t CountSelectedFiles(const char* result);
// out: QV_MAX_PATH. Folder + "\" + the index-th name (0 = first after the folder) when it
// exists. Returns the index reached.
int32_t GetSelectedFilePath(char* out, const char* result, int32_t index);
// destination: QV_MAX_PATH (longer texts are cut). The source's length + 1.
// Part of the small files' interface, kept for its callers; the program itself does not call it.
int32_t CopyCountString(const char* source, char* destination);
// 1 when the name contains ".avi", ".flc", ".fli", ".mov", ".mpg" or ".flm" in any case.
int32_t IsAnimationFileName(const char* name);

// Packets: control c 1..127 = c literal bytes; -1..-128 = one byte repeated -c times;
// 0 = empty. Bytes written, 0 when a write failed.
uint32_t PackBitsWrite(const uint8_t* buffer, uint32_t count, FILE* stream, int32_t withProgress);
// Decodes into outCount bytes at most, reading while fewer than inCount bytes were consumed.
// The input bytes consumed.
uint32_t PackBitsRead(uint8_t* buffer, uint32_t outCount, uint32_t inCount, FILE* stream, int32_t withProgress);
