// What the fuzz targets share: scratch files for the readers that open files by name, memory
// streams for those that take a stream, and the cap on image size. Header only, as every
// fuzz/fuzz_*.cpp is an executable of its own.
#pragma once
#include <sys/statfs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "imagefiles/loadimage.h"

// Pixels an input may ask for. Larger images cost time in allocating and clearing and reach
// no code that a small one does not; the readers' unit tests cover the refusal of huge sizes.
enum { FUZZ_MAX_PIXELS = 1 << 16 };

enum { FUZZ_PATH_SIZE = 320, FUZZ_SCRATCH_FILES = 8 };

inline bool FuzzIsMemoryFolder(const char* folder)
{
    struct statfs info;
    return statfs(folder, &info) == 0 && info.f_type == 0x01021994 && access(folder, W_OK) == 0;
}

// Where scratch files go: memory-backed storage, since most targets write every input to a
// file. TMPDIR when it is a tmpfs, else /dev/shm when there is one, else TMPDIR or /tmp. A
// TMPDIR too long for the path buffers is passed over.
inline const char* FuzzTempFolder(void)
{
    static const char* chosen;
    if (chosen) return chosen;
    const char* folder = getenv("TMPDIR");
    if (!folder || !*folder || strlen(folder) >= 200) folder = "/tmp";
    chosen = FuzzIsMemoryFolder(folder) || !FuzzIsMemoryFolder("/dev/shm") ? folder : "/dev/shm";
    return chosen;
}

// Plain data, so it needs no destructor that could run before the exit handler reads it.
struct FuzzScratchFiles {
    char Paths[FUZZ_SCRATCH_FILES][FUZZ_PATH_SIZE];
    int Count;
};

inline FuzzScratchFiles& FuzzScratch(void)
{
    static FuzzScratchFiles files;
    return files;
}

inline void FuzzRemoveScratch(void)
{
    FuzzScratchFiles& files = FuzzScratch();
    for (int i = 0; i < files.Count; i++) remove(files.Paths[i]);
}

// "<temp folder>/<target>_<pid><extension>", removed at exit. Made once and kept by the
// caller: the per-process name keeps parallel fuzzing jobs apart.
inline const char* FuzzScratchPath(const char* target, const char* extension)
{
    FuzzScratchFiles& files = FuzzScratch();
    if (files.Count == FUZZ_SCRATCH_FILES) abort();
    if (files.Count == 0) atexit(FuzzRemoveScratch);
    char* path = files.Paths[files.Count++];
    snprintf(path, FUZZ_PATH_SIZE, "%s/%s_%ld%s", FuzzTempFolder(), target, (long)getpid(), extension);
    return path;
}

// False when the input could not be written whole: a partial file would fuzz the disk.
inline bool FuzzWriteInput(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    size_t written = fwrite(data, 1, size, f);
    fclose(f);
    return written == size;
}

inline void FuzzDestroy(ImageRecord* image)
{
    if (image) ImageDestroy(image);
}

// The input as the file at path, read by read(path) with images capped at FUZZ_MAX_PIXELS.
template <typename Read>
inline void FuzzReadFile(const char* path, const uint8_t* data, size_t size, Read read)
{
    if (!FuzzWriteInput(path, data, size)) return;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    FuzzDestroy(read(path));
}

// The input as a memory stream, which read(stream) owns and closes; images capped as above.
// An empty input reads nothing: fmemopen refuses a zero-sized buffer on some C libraries.
template <typename Read>
inline void FuzzReadMemory(const uint8_t* data, size_t size, Read read)
{
    if (size == 0) return;
    LoaderMaxPixels = FUZZ_MAX_PIXELS;
    FILE* stream = fmemopen((void*)data, size, "rb");
    if (stream) FuzzDestroy(read(stream));
}
