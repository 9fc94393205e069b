// The shared apply drivers that descriptors name in their ApplyDriver slot. Each locks the
// action image, makes sure a selection mask exists, opens an abortable progress report titled
// with the operation's name, captures undo, walks the region calling the operation's worker in
// its form, and puts the image back from its own capture when the worker fails or the user stops.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

// Every driver: (view window, view index) -> 0 applied, 1 not applied. The window is unused;
// the image is the one the view shows.
int ApplyWholeImage(HostWindow window, int32_t viewIndex);
int ApplyAnalysis(HostWindow window, int32_t viewIndex);
int ApplyPerPixel(HostWindow window, int32_t viewIndex);
int ApplyColorFunction(HostWindow window, int32_t viewIndex);
int ApplyColorFunctionAt(HostWindow window, int32_t viewIndex);
int ApplyPerPixelAt(HostWindow window, int32_t viewIndex);
int ApplyGenerations(HostWindow window, int32_t viewIndex);
int ApplyGeometry(HostWindow window, int32_t viewIndex);

extern int32_t GenerationCount;     // passes of ApplyGenerations (0 means 1); set by Setup or Prepare
extern int32_t CurrentGeneration;   // the running pass, which workers may read
// While ApplyGenerations runs more than one pass: the mask copied into the selection mask after
// each pass, which workers mark to grow or shrink the selection; null otherwise.
extern uint8_t* GenerationMask;

// Makes sure a locked selection mask of that size exists: a mask made for another size is
// freed; a new one is "Mask", filled with 255 (no selection means everything). 0, or 1 after
// message 59 when it cannot be allocated, or when it cannot be locked.
int EnsureSelectionMask(int32_t width, int32_t height);
// Unlocks the mask and forgets its address; the block stays for the next run.
void ReleaseSelectionMask(void);
// A setup's answer to settings that would change nothing: message 65 (none while a sequence
// is generated), then 2, the refusal.
int RefuseUnchanged(void);
// The same answer, the view repainted first when asked.
int RefuseNoChange(int32_t viewIndex, int repaint);
