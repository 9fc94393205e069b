// Storage of one traced scene: object records handed out from pools of 1000 and released all
// at once, the out-of-line object names, and the two brackets the trace driver calls around
// a trace.
#pragma once
#include <cstdint>

struct SceneObject;

enum { SCENE_POOL_RECORDS = 1000, SCENE_POOL_LIMIT = 9997 };

extern void* ScenePools[SCENE_POOL_LIMIT + 1];
extern int32_t ScenePoolRecords;  // records per pool: 1000; the fuzz target makes pools small
extern int32_t ScenePoolIndex;   // pool in use
extern int32_t ScenePoolCount;   // pools allocated
extern int32_t ScenePoolSlot;    // last slot handed out in the pool in use, -1 before the first

// A zero-filled record, or null when no record can be had.
SceneObject* SceneObjectAlloc(void);
void SceneObjectPoolsFree(void);

// A copy of the text kept until SceneObjectPoolsFree; "" for an empty or null text and when
// memory runs out. A text equal to the one stored last is shared.
const char* SceneNameStore(const char* text);

void SceneReset(void);
void SceneFree(void);

// Every program-wide value of the ray tracer and its scene language back to start-up (tests).
void Scene3dReset(void);
