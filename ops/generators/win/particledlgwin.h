// The particle dialogs' control routines: each acts on the dialog in ParticleDlgHandle (the
// editor's, or a panel that stored itself there). Reading a text that does not parse leaves
// the value as it was.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

extern HWND ParticleDlgHandle;
void ParticleDlgGetText(int32_t control, char* buffer, size_t size);
void ParticleDlgSetText(int32_t control, const char* text);
void ParticleDlgGetInt(int32_t control, int32_t* value);
void ParticleDlgGetFloat(int32_t control, float* value);
void ParticleDlgSetInt(int32_t control, int32_t value);
void ParticleDlgSetFloat(int32_t control, float value);
int32_t ParticleDlgGetCheck(int32_t control);
void ParticleDlgSetCheck(int32_t control, int32_t value);   // checked only for 1

// ---- The particle editors (particleeditor.cpp) ----
struct ParticleSystemRecord;
struct ParticleForceRecord;
extern HWND ParticleEditorWindow;   // the Particle System Editor while it runs
void OpenForceEditor(void);
void ParticleEditorShow(const ParticleSystemRecord* system, HWND dialog, int32_t selection);
void ParticleEditorRead(ParticleSystemRecord* system, HWND dialog);
void ParticleEditorShowAreaMode(const ParticleSystemRecord* system, HWND dialog);
void ParticleEditorReadAreaMode(ParticleSystemRecord* system, HWND dialog);
void ForceEditorShow(const ParticleForceRecord* force, HWND dialog);
void ForceEditorRead(ParticleForceRecord* force, HWND dialog);
int AskLoadParticleFile(void);   // 1 chosen: it is the operation's system file now
int AskSaveParticleFile(const ParticleSystemRecord* system);   // 1 written
int AskParticlePalette(void);    // 1 chosen, into ParticlePalettePath
void ParticleTestRender(HWND dialog);   // the empty preview
// The system file at the time into the preview; the caller writes and deletes the file.
void ParticleTestRenderAt(HWND dialog, const char* path, float time);
void ParticlePreviewPaint(HWND dialog);
