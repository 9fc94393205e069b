// Reads the time line's frame and frame count for the scene language and the textures.
#include "scene3d/animclock.h"

#include "services/filmstate.h"

int32_t SceneFrameIndex(void)
{
    return TimeLineCurrentFrame > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)TimeLineCurrentFrame;
}

int32_t SceneFrameCount(void) { return TimeLineModel.FrameCount < 1 ? 1 : TimeLineModel.FrameCount; }
