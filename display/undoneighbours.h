// What undo uses of other subsystems that no header of theirs declares yet, one group per
// owner; until each lands its stand-in lives in the owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

struct ImageRecord;

// ---- Geometry operations ----
// Exchanges the two records' Width, Height, pixel and row-table handles, Pixels, RowOffsets,
// HasAlpha, LockCount and resolution fields; nothing else.
int ExchangeImageBuffers(ImageRecord* a, ImageRecord* b);
extern int32_t SPixelInPlace;     // SPixel (3243) changes the image's size in place
extern int32_t SPercentInPlace;   // SPercent (3242) likewise

// ---- Area selection ----
// The image's alpha values from before the area transparency was merged into them: a
// MemAlloc block of PendingAlphaWidth x PendingAlphaHeight bytes, or null (-1, -1).
extern uint8_t* PendingAlphaPlane;
extern int32_t PendingAlphaWidth;
extern int32_t PendingAlphaHeight;

// ---- Scripting and plug-ins ----
extern char PluginOpName[32];     // the current plug-in's name, the label of its levels
