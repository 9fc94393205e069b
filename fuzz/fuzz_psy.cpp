// Fuzz target of the particle-system reader: the input is a ".psy" file parsed; a system of
// modest size is then read again with its particles, rendered into a small image at a frame
// and written back out.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/image.h"
#include "display/palette.h"
#include "fuzz/fuzzutil.h"
#include "ops/generators/particles.h"
#include "services/filmstate.h"
#include "services/globaltables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_psy", ".psy");
    static const char* const copy = FuzzScratchPath("fuzz_psy_copy", ".psy");
    static PaletteRecord palette;
    static ImageRecord* image;
    if (!image) {
        FillDefaultPalettePlanes(palette.Red, palette.Green, palette.Blue);
        palette.Count = 256;
        ParticlePalette = &palette;
        image = ImageCreate(24, 16, "fuzz");
    }
    if (!FuzzWriteInput(path, data, size)) return 0;
    ParticleSystemRecord system;
    memset(&system, 0, sizeof system);
    TimeLineModel = {7, 1, 7, 4};
    if (ReadParticleSystem(path, &system, 0) == 0) {
        WriteParticleSystem(copy, &system);
        // Large counts only cost time: the allocation checks are the unit tests'.
        int32_t count = system.particlecount, forces = system.forcecount;
        FreeParticleSystem(&system);
        if (count <= 2000 && forces <= 16 && image) {
            ParticleTargetImage = image;
            if (ReadParticleSystem(path, &system, 1) == 0) RenderParticles(&system, image);
            FreeParticleSystem(&system);
            ParticleTargetImage = nullptr;
        }
    }
    return 0;
}
