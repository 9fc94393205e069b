// The animation frame the tracer draws: the frame index counted from 0 and the frame count
// (at least 1), as the time line publishes them.
#pragma once
#include <cstdint>

int32_t SceneFrameIndex(void);
int32_t SceneFrameCount(void);
