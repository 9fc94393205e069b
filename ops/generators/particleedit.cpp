// The particle editors' model: the edited system's force list, the ranges of its fields, the
// force list's lines and the test render, drawn as the Particles operation draws.
#include "ops/generators/particleedit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "ops/generators/generatorops.h"
#include "ops/operationsettings.h"
#include "services/filmstate.h"
#include "services/globaltables.h"

// Keeps the particle system being edited and the edits made to its force list, and draws test
// images. The list routines work on the system they are given: adding and deleting go through one
// resize step that swaps in a new array, while moving shifts entries in place. Adding and deleting
// also keep ParticleEditorForceIndex on a valid entry. The test render reads a separate system
// from a file and borrows the drawing globals, which it puts back before it returns.
ParticleSystemRecord ParticleEditorSystem;
int32_t ParticleEditorForceIndex;
int32_t ParticleEditorDragIndex = -1;
float ParticleTestTime = 0.5f;
float ParticleTestScale = 1.0f;
char ParticlePalettePath[260];

float ParticleClampFloat(float v, float low, float high)
{
    // NaN fails every comparison and would pass through both limits, so it is tested by name and
    // becomes low.
    if (std::isnan(v) || v < low) return low;
    return v > high ? high : v;
}

void ParticleEditorClamp(ParticleSystemRecord* s)
{
    s->minsrad = ParticleClampFloat(s->minsrad, 0.0f, 0.99f);
    s->timeadvancerange = ParticleClampFloat(s->timeadvancerange, 0.0f, 1.0f);
    s->advancerange = ParticleClampFloat(s->advancerange, 0.0f, 1.0f);
    s->minsize = ParticleClampFloat(s->minsize, 1.0f, 1000.0f);
    // Relies on minsize being clamped already: with minsize 50, a maxsize of 20 becomes 50, so the
    // range never inverts.
    s->maxsize = ParticleClampFloat(s->maxsize, s->minsize, 1000.0f);
    if (s->areamode < PARTICLE_AREA_IGNORE || s->areamode > PARTICLE_AREA_ZLATHE) s->areamode = PARTICLE_AREA_IGNORE;
    // A two-dimensional system can't keep an X or Y lathe, so both turn into the Z lathe.
    if (s->twodee && (s->areamode == PARTICLE_AREA_XLATHE || s->areamode == PARTICLE_AREA_YLATHE))
        s->areamode = PARTICLE_AREA_ZLATHE;
}

void ParticleForceLine(const ParticleForceRecord* f, char* out, size_t size)
{
    static const char* const names[] = {"Linear", "Radial", "Constant", "Vortex"};
    // A type outside 0..3 reads as Linear, which keeps the index inside names.
    const char* name = f->ftype >= 0 && f->ftype < 4 ? names[f->ftype] : "Linear";
    snprintf(out, size, "%s%s", name, f->ftr != 0.0f && f->fta != 0.0f ? " (w/Turbulence)" : "");
}

// The force array made `count` long, the first `keep` forces copied. 0, or 1 (nothing changed).
static int Resize(ParticleSystemRecord* s, int32_t count, const ParticleForceRecord* from, int32_t keep)
{
    ParticleForceRecord* forces = nullptr;
    if (count > 0) {
        // Allocated and filled before the old array is freed, so a failure leaves the system
        // intact and from may be s->forces itself. Entries past keep are uninitialised.
        forces = (ParticleForceRecord*)MemAlloc((uint32_t)count * (uint32_t)sizeof(ParticleForceRecord), "tf");
        if (!forces) return 1;
        if (keep > 0) memcpy(forces, from, (size_t)keep * sizeof(ParticleForceRecord));
    }
    if (s->forces) MemFree(s->forces);
    s->forces = forces;
    s->forcecount = count;
    return 0;
}

int ParticleEditorAddForce(ParticleSystemRecord* s)
{
    // A null array counts as empty whatever forcecount says.
    int32_t n = s->forces ? s->forcecount : 0;
    if (Resize(s, n + 1, s->forces, n)) return 1;
    InitParticleForce(&s->forces[n]);
    ParticleEditorForceIndex = n;
    return 0;
}

int ParticleEditorDeleteForce(ParticleSystemRecord* s)
{
    int32_t n = s->forces ? s->forcecount : 0, i = ParticleEditorForceIndex;
    if (n < 1 || i < 0 || i >= n) return 1;
    // The survivors in order, in a copy the resize takes from.
    ParticleForceRecord kept[64];
    ParticleForceRecord* rest = n - 1 <= 64 ? kept
                                           : (ParticleForceRecord*)MemAlloc((uint32_t)(n - 1) * sizeof(ParticleForceRecord), "tf");
    if (!rest) return 1;
    // Copies what lies before i, then closes the gap: deleting index 1 of A B C D copies A, then C
    // D to rest + 1.
    memcpy(rest, s->forces, (size_t)i * sizeof(ParticleForceRecord));
    memcpy(rest + i, s->forces + i + 1, (size_t)(n - 1 - i) * sizeof(ParticleForceRecord));
    int rc = Resize(s, n - 1, rest, n - 1);
    if (rest != kept) MemFree(rest);
    if (rc) return 1;
    // Deleting the last entry selects the one before it; an emptied list gives -1 here, which the
    // next line raises to 0.
    if (ParticleEditorForceIndex >= s->forcecount) ParticleEditorForceIndex = s->forcecount - 1;
    if (ParticleEditorForceIndex < 0) ParticleEditorForceIndex = 0;
    return 0;
}

void ParticleEditorMoveForce(ParticleSystemRecord* s, int32_t from, int32_t to)
{
    int32_t n = s->forces ? s->forcecount : 0;
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    // Saved first because the shift overwrites its slot. Moving 1 to 3 in A B C D shifts C and D
    // down and gives A C D B.
    ParticleForceRecord moved = s->forces[from];
    if (from < to)
        memmove(&s->forces[from], &s->forces[from + 1], (size_t)(to - from) * sizeof(ParticleForceRecord));
    else
        memmove(&s->forces[to + 1], &s->forces[to], (size_t)(from - to) * sizeof(ParticleForceRecord));
    s->forces[to] = moved;
}

void ParticleTestPrepare(ParticleSystemRecord* s, float scale, ParticleTestKeep* keep)
{
    keep->AreaMode = s->areamode;
    keep->MinSize = s->minsize;
    keep->MaxSize = s->maxsize;
    if (s->areamode == PARTICLE_AREA_PATH)
        s->areamode = PARTICLE_AREA_SPIRAL;
    else if (s->areamode != PARTICLE_AREA_IGNORE)
        s->areamode = PARTICLE_AREA_UNIT;
    // At scale 0.5, sizes 10 and 40 become 5 and 20. ParticleTestRestore copies the kept values
    // back instead of dividing, so no rounding remains and a scale of 0 can be undone.
    s->minsize *= scale;
    s->maxsize *= scale;
}

void ParticleTestRestore(ParticleSystemRecord* s, const ParticleTestKeep* keep)
{
    s->areamode = keep->AreaMode;
    s->minsize = keep->MinSize;
    s->maxsize = keep->MaxSize;
}

int ParticleTestRenderFile(const char* path, float time, ImageRecord* image)
{
    if (!image || !path) return 1;
    // A Particles run may be under way, paused in a progress step: it draws from
    // ParticleOpSystem, its target, the particle palette and the shared random numbers. The test
    // draws a system of its own and puts everything else back as it found it.
    TimeLineModelRecord keptModel = TimeLineModel;
    ImageRecord* keptTarget = ParticleTargetImage;
    uint8_t* keptMask = ParticleTargetMask;
    PaletteRecord keptPalette = {};
    if (ParticlePalette) keptPalette = *ParticlePalette;
    uint32_t keptRandom = QvRandState;
    TimeLineModel.FrameCount = 100;
    // Maps time 0..1 to frames 0..99, truncating: 0.5 gives 49.
    TimeLineModel.CurrentFrame = (int32_t)(99.0f * time);
    ParticleTargetImage = image;
    ParticleTargetMask = nullptr;
    int rc = 1;
    if (ImageLock(image) == 0) {
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                // Clears colour only; the fourth byte keeps its value. A failed read therefore
                // still leaves the image black.
                p[0] = p[1] = p[2] = 0;
            }
        ParticleSystemRecord system;
        // Zeroed because FreeParticleSystem runs on it even when the read fails.
        memset(&system, 0, sizeof system);
        if (ReadParticleSystem(path, &system, 1) == 0) {
            RenderParticles(&system, image);
            rc = 0;
        }
        FreeParticleSystem(&system);
        ImageUnlock(image);
    }
    // Reached on every path after the globals were changed, including a failed lock.
    QvRandState = keptRandom;
    if (ParticlePalette) *ParticlePalette = keptPalette;
    TimeLineModel = keptModel;
    ParticleTargetImage = keptTarget;
    ParticleTargetMask = keptMask;
    return rc;
}

void ParticleEditorReset(void)
{
    // These values repeat the initialisers at the top, so a reset matches the start-up state;
    // change both together.
    memset(&ParticleEditorSystem, 0, sizeof ParticleEditorSystem);
    ParticleEditorForceIndex = 0;
    ParticleEditorDragIndex = -1;
    ParticleTestTime = 0.5f;
    ParticleTestScale = 1.0f;
    ParticlePalettePath[0] = 0;
}
