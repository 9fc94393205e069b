// The frame the time line's generation is producing: the AVI writer places it at that
// position, and scripts and scenes read it as their clock. The animation sets it; the frame
// count, begin frame and film size are settings (services/settings.h).
#pragma once
#include <cstdint>

extern uint32_t TimeLineCurrentFrame;   // 0-based frame the time-line generation produces

// Start-up values (tests).
void FilmStateReset(void);
