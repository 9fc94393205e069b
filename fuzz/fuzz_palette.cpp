// Fuzz target of the palette-file readers: the input becomes a file (named ".act" when its
// last byte is odd, so the ACT table is reached too) read by the dispatcher and by each
// reader. A palette read must have a sane count, and one read back after any writer took it
// must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "display/palette.h"
#include "fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HostReset();
    return 0;
}

static void Check(int rc, const PaletteRecord* pal)
{
    if (rc == 0 && pal->Count > PALETTE_MAX_ENTRIES) abort();
}

static int KindOnDisk(const char* path)
{
    uint8_t head[12];
    FILE* f = fopen(path, "rb");
    if (!f) return PALKIND_COUNT;
    uint32_t got = (uint32_t)fread(head, 1, sizeof head, f);
    fclose(f);
    return PaletteKindOf(head, got, path);
}

// Every writer that accepts the palette must give back the same entries.
static void RoundTrip(const PaletteRecord* pal)
{
    for (int kind = 0; kind < PALKIND_COUNT; kind++) {
        static const char* const palOut = FuzzScratchPath("fuzz_palette_out", ".pal");
        static const char* const actOut = FuzzScratchPath("fuzz_palette_out", ".act");
        const char* outputPath = kind == PALKIND_ACT ? actOut : palOut;
        if (SavePaletteFile(outputPath, pal, kind) != 0) continue;
        // An ACT table is known by its name only after the byte tests: its first colours
        // may spell another kind's signature.
        if (KindOnDisk(outputPath) != kind) {
            if (kind != PALKIND_ACT) abort();
            remove(outputPath);
            continue;
        }
        PaletteRecord back;
        memset(&back, 0, sizeof back);
        uint32_t count = pal->Count ? pal->Count : 256;
        // The palette library saves a one-entry RIFF palette that the reader refuses.
        int rc = LoadPaletteFile(outputPath, &back);
        remove(outputPath);
        if (kind == PALKIND_RIFF && count < 2 && rc == PALFILE_BAD_TYPE) continue;
        if (rc != 0) abort();
        if (kind != PALKIND_IFF && back.Count != count) abort();
        for (uint32_t i = 0; i < count && i < back.Count; i++)
            if (back.Red[i] != pal->Red[i] || back.Green[i] != pal->Green[i] || back.Blue[i] != pal->Blue[i]) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const palIn = FuzzScratchPath("fuzz_palette", ".pal");
    static const char* const actIn = FuzzScratchPath("fuzz_palette", ".act");
    const char* inputPath = size > 0 && (data[size - 1] & 1) ? actIn : palIn;
    if (!FuzzWriteInput(inputPath, data, size)) return 0;

    typedef int (*ReadFn)(const char*, PaletteRecord*);
    static const ReadFn readers[] = {LoadPaletteFile, ReadIffPalette, ReadColorsetPalette, ReadRiffPalette,
                                     ReadCountedPalette, ReadActPalette, ReadCTagPalette, ReadBmpPalette};
    static PaletteRecord pal;
    for (ReadFn read : readers) {
        memset(&pal, 0x5A, sizeof pal);
        pal.Count = 256;
        int rc = read(inputPath, &pal);
        Check(rc, &pal);
        if (read == LoadPaletteFile && rc == 0) RoundTrip(&pal);
    }
    remove(inputPath);
    return 0;
}
