// Scene object pools: one labelled block per 1000 records, zero-filled once, never freed one by
// one. Names sit in a chain of text blocks beside them so the records stay small.
#include "scene3d/scenestore.h"

#include <cstring>

#include "core/labelalloc.h"
#include "ops/keyedvars.h"
#include "scene3d/octree.h"
#include "scene3d/raytrace.h"
#include "scene3d/raycast.h"
#include "ops/scenenumber.h"
#include "scene3d/scene.h"
#include "scene3d/scenelang.h"

void* ScenePools[SCENE_POOL_LIMIT + 1];
int32_t ScenePoolRecords = SCENE_POOL_RECORDS;
int32_t ScenePoolIndex;
int32_t ScenePoolCount;
int32_t ScenePoolSlot = -1;

// A text block of the name store: the link to the previous block, then the texts. Blocks
// start small and grow, so a scene of a few objects stays cheap.
struct NameBlock {
    NameBlock* Previous;
    int32_t Used, Size;
    char Text[1];
};
enum { NAME_BLOCK_FIRST = 4096, NAME_BLOCK_LARGEST = 1 << 20 };
static NameBlock* NameBlocks;
static const char* LastStoredName;

static int NewPool(void)
{
    if (ScenePoolCount >= SCENE_POOL_LIMIT) return 1;
    void* pool = LabelAlloc(ScenePoolRecords, (int32_t)sizeof(SceneObject), "obs");
    if (!pool) return 1;
    ScenePools[ScenePoolCount] = pool;
    ScenePoolIndex = ScenePoolCount;
    ScenePoolCount++;
    ScenePools[ScenePoolCount] = nullptr;
    return 0;
}

SceneObject* SceneObjectAlloc(void)
{
    if (!ScenePools[ScenePoolIndex]) {
        ScenePoolSlot = -1;
        if (NewPool()) return nullptr;
    }
    ScenePoolSlot++;
    if (ScenePoolSlot >= ScenePoolRecords) {
        // Stay on the last slot of a full table so no record is handed out twice.
        ScenePoolSlot = ScenePoolRecords;
        if (NewPool()) return nullptr;
        ScenePoolSlot = 0;
    }
    return (SceneObject*)ScenePools[ScenePoolIndex] + ScenePoolSlot;
}

void SceneObjectPoolsFree(void)
{
    for (int32_t i = 0; i < ScenePoolCount; i++) {
        LabelFree(ScenePools[i]);
        ScenePools[i] = nullptr;
    }
    ScenePools[ScenePoolCount < SCENE_POOL_LIMIT ? ScenePoolCount : SCENE_POOL_LIMIT] = nullptr;
    ScenePoolCount = 0;
    ScenePoolIndex = 0;
    ScenePoolSlot = -1;
    while (NameBlocks) {
        NameBlock* previous = NameBlocks->Previous;
        LabelFree(NameBlocks);
        NameBlocks = previous;
    }
    LastStoredName = nullptr;
}

const char* SceneNameStore(const char* text)
{
    if (!text || !*text) return "";
    if (LastStoredName && strcmp(LastStoredName, text) == 0) return LastStoredName;
    int32_t length = (int32_t)strnlen(text, 1023) + 1;
    if (!NameBlocks || NameBlocks->Used + length > NameBlocks->Size) {
        int32_t size = NameBlocks ? NameBlocks->Size * 2 : NAME_BLOCK_FIRST;
        if (size > NAME_BLOCK_LARGEST) size = NAME_BLOCK_LARGEST;
        NameBlock* block = (NameBlock*)LabelAlloc(1, (int32_t)sizeof(NameBlock) + size, "obnames");
        if (!block) return "";
        block->Previous = NameBlocks;
        block->Size = size;
        NameBlocks = block;
    }
    char* stored = NameBlocks->Text + NameBlocks->Used;
    memcpy(stored, text, (size_t)length - 1);
    stored[length - 1] = 0;
    NameBlocks->Used += length;
    LastStoredName = stored;
    return stored;
}

void SceneReset(void)
{
    CameraTarget[0] = CameraTarget[1] = CameraTarget[2] = 0.0;
    AmbientIndex = 1.0;
    for (int i = 0; i < SCENE_NUMBER_SLOTS; i++) SceneNumberSlots[i] = 0.0f;
}

void SceneFree(void)
{
    ObjectList = nullptr;
    BoundList = nullptr;
    LightList = nullptr;
    ObjectCount = 0;
    SceneObjectPoolsFree();
    TraitsFree();
    AxisFramesFree();
    KeyedVariablesFree();
}

void Scene3dReset(void)
{
    OctreeFree();
    OctreeFailAfter = -1;
    SceneFree();
    SceneModelReset();
    SceneLangReset();
    SceneNumberReset();
    RayCastReset();
    RayTraceReset();
    SmoothUseIndex = 1;
    ScenePoolRecords = SCENE_POOL_RECORDS;
}
