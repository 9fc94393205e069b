// What the keystroke dispatcher calls in other subsystems and in the shell's later parts
// that no header declares yet, one group per owner. Until each lands its stand-in lives in
// the owner's folder (win/stubs_keys.cpp).
#pragma once
#include <windows.h>

#include <cstdint>

#include "animation/timeline.h"
#include "areas/pointlists.h"
#include "areas/selection.h"

struct ImageRecord;

// ---- Animation: time line and filmstrip (the model's own in animation/timeline.h) ----
int TimeLineOpenCellFromKey(void);
int TimeLineMoveCursor(int32_t direction);      // 1 left, 2 right, 3 up, 4 down
void FilmStripCommand(HWND window, int32_t id);  // 9700..9713
void FilmEjectDialog(void);

// ---- Area selection (the masks are areas/selection.h's) ----
void ShowColorDiscriminatorDialog(void);

// ---- Operation framework and layers ----
int ViewImageIsWarpLayer(int32_t viewIndex);     // 1 when the view shows a warp layer
float AskWarpZoomFactor(void);                   // 0 when cancelled or out of range

// ---- Generators ----
void RenderParticleTestFile(void);

// ---- The shell's later parts ----
extern int32_t OpBarFirst;             // index of the operation the op bar shows first
int CreateBrushImage(void);
