// The Ray Trace operation: its setup and worker for the whole-image apply driver, and the
// trace driver that reads a scene file, binds the image and bump maps it names, renders and
// releases everything again.
#pragma once
#include <cstdint>

struct ImageRecord;
struct OpSpec;

extern char* const RayTracePath;    // the scene folder, kept as the setting "ScenePath"
extern char* const RayTraceFile;    // the scene file name, kept as "SceneFile"
extern int32_t RayTraceTraceWidth, RayTraceTraceHeight;

// Setup slot: records the image's size and makes a fresh depth buffer. Always 0.
int RayTraceSetup(ImageRecord* image, int32_t viewIndex);
// Worker slot: 0 traced (also when the user stopped the render), 1 the scene could not be
// read or parsed (the driver then rolls the image back).
int RayTraceOp(uint8_t* pixels, uint8_t* mask);
// The trace driver. 0, or the parse result that ended it (its box was shown).
int32_t RayTraceRun(int32_t width, int32_t height, uint8_t* pixels);
// The message box text of a parse result; null for results that show none.
const char* RayTraceErrorText(int32_t result);
// Replaces the pixels by a grey depth map from the depth buffer.
void RayTraceDepthMap(uint8_t* pixels, const float* depths, int32_t width, int32_t height);

void RayTraceReset(void);
