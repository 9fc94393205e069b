// The particle editors' model: the system being edited, its force list (added, deleted and
// moved), the ranges its fields are held to when read back, the force list's lines, and the
// test render of the edited system into a small image. The dialogs are win/particleeditor.cpp's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ops/generators/particles.h"

struct ImageRecord;

enum { PARTICLE_TEST_SIZE = 128 };

extern ParticleSystemRecord ParticleEditorSystem;
extern int32_t ParticleEditorForceIndex;   // the current force
extern int32_t ParticleEditorDragIndex;    // where a two-item selection started, -1 none
extern float ParticleTestTime;             // 0..1, the test render's time
extern float ParticleTestScale;            // the test render's size scale
extern char ParticlePalettePath[260];      // the palette last chosen with "Select"

// Below low (or not a number): low; above high: high.
float ParticleClampFloat(float value, float low, float high);
// The ranges the editor enforces when its controls are read back; with "2D" the X and Y
// lathes become the Z lathe.
void ParticleEditorClamp(ParticleSystemRecord* system);
// "Linear", "Radial", "Constant" or "Vortex", with " (w/Turbulence)" when it has turbulence.
void ParticleForceLine(const ParticleForceRecord* force, char* out, size_t size);

// A new default force at the end, made current: 0, or 1 when memory ran out (nothing changed).
int ParticleEditorAddForce(ParticleSystemRecord* system);
// The current force removed, the others in order: 0, or 1 (none, or no memory).
int ParticleEditorDeleteForce(ParticleSystemRecord* system);
// The force at `from` to `to`, the ones between shifted towards the gap.
void ParticleEditorMoveForce(ParticleSystemRecord* system, int32_t from, int32_t to);

// What a test render changes in the record and gives back.
struct ParticleTestKeep {
    int32_t AreaMode;
    float MinSize, MaxSize;
};
// The path mode becomes the spiral and the lathes the unit box (no selection is used); the
// sizes are scaled.
void ParticleTestPrepare(ParticleSystemRecord* system, float scale, ParticleTestKeep* keep);
void ParticleTestRestore(ParticleSystemRecord* system, const ParticleTestKeep* keep);
// Renders the system file at `path` into the image (black first) as the Particles operation
// draws, at frame trunc(99 * time) of 100, from a system of its own: the time line, the
// operation's system, file name and target, the particle palette and the random numbers are
// left as they were, so a run paused under it goes on as before. 0 rendered, 1 the file was
// refused.
int ParticleTestRenderFile(const char* path, float time, ImageRecord* image);

// Back to the start-up state without freeing (tests).
void ParticleEditorReset(void);
