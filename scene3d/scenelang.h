// The L3D scene language: tags in angle brackets set attributes of a current state and create
// objects from it in one pass over the text. Traits, an attribute stack, axis frames, bound
// groups, structures and library files are program-wide parser state.
#pragma once
#include <cstdint>

#include "scene3d/scene.h"

struct ListHeader;

enum {
    SCENE_NAME_MAX = 255,        // a trait, object or frame name
    SCENE_QUOTED_MAX = 500,      // characters of a quoted name that are read
    SCENE_MAP_NAME_SIZE = 512,
    SCENE_TAG_NAME_MAX = 200,    // a tag name this long ends the parse
    SCENE_ARGUMENT_MAX = 200,    // characters of a tag's number area that are read
    SCENE_NUMBER_SLOTS = 6,
    TRAIT_STACK_SIZE = 1024,
    AXIS_STACK_SIZE = 1024,
    LIBRARY_NESTING = 250
};

// Parse results; the trace driver's message for each is in its own table.
enum SceneParseResult {
    SCENE_PARSED = 0,
    SCENE_KEY_TOO_LONG = 1,
    SCENE_UNREADABLE = 2,
    SCENE_BAD_OBJECT = 3,
    SCENE_STOPPED = 4
};

// One set-flag per attribute (1 = set by a keyword since a trait tag last cleared them); the
// normals' flags say whether they were given for the next triangle.
struct TraitSetFlags {
    int32_t Splined;
    int32_t BlendMap[4], UvTexture[4], Texture[4], Texture2[4];
    int32_t TileU, TileV, BumpTileU, BumpTileV;
    int32_t ImageScale, BumpScale, Scale, Width, Height, Translate, BumpDrama;
    int32_t Vertex[3], Normal[3];
    int32_t Position, Distance, Radius;
    int32_t Color[6];
    int32_t Rotation, Metal, Ambient, Diffuse, Brilliance, Specular, Roughness, Reflectivity;
    int32_t Transparency, Translucency, Refraction, LightSource, AmbientThreshold;
};

struct TraitState {
    int32_t Splined;
    TextureBlock BlendMap, UvTexture, Texture, Texture2;
    char Name[SCENE_NAME_MAX + 1];
    char ImageMapName[SCENE_MAP_NAME_SIZE];
    char BumpMapName[SCENE_MAP_NAME_SIZE];
    int32_t HasImageMap, HasBumpMap;
    float TileU, TileV, BumpTileU, BumpTileV;
    float ImageScale[3];
    float BumpScale[3];
    float Scale[4];
    float Width, Height;
    float Translate[3];
    float BumpDrama;
    Vec3 Vertex[3];
    Vec3 Normal[3];
    int32_t SpinX, SpinY, SpinZ;
    Vec3 Position;
    double Distance, Radius;
    Vec3 Color[6];
    Vec3 Rotation;
    int32_t Metal;
    double Ambient, Diffuse, Brilliance, Specular, Roughness, Reflectivity;
    double Transparency, Translucency, Refraction;
    int32_t LightSource;
    float AmbientThreshold;
    TraitSetFlags Set;
};

// ---- Parser state (program-wide) ----
extern TraitState SceneTrait;                       // the current attributes
extern TraitState TraitStack[TRAIT_STACK_SIZE];
extern int32_t TraitStackDepth;
extern ListHeader* TraitList;                       // "traitlist" of TraitState copies
extern ListHeader* AxisList;                        // "axislist" of AxisFrame records
extern AxisFrame* CurrentAxis;
extern AxisFrame* AxisStack[AXIS_STACK_SIZE];
extern int32_t AxisStackDepth;
extern int32_t CurrentBoundGroup;                   // 1 at start-up, never reset by a trace
extern int32_t StructureNumber;                     // 0 at start-up, never reset by a trace
extern double SizeFactor;                           // 1 after a sphere or triangle, 0.5 after a rect
extern float SceneNumberSlots[SCENE_NUMBER_SLOTS];
extern char SceneNameBuffer[SCENE_QUOTED_MAX + 12];
extern char LibraryFolder[SCENE_MAP_NAME_SIZE];
extern int32_t SceneSphereCount, SceneLightCount;  // cleared by the trace driver

// 0 parsed, 2 the file cannot be read, else ParseSceneText's result.
int32_t ReadSceneFile(const char* fileName);
// text: writable, length bytes followed by at least one NUL. A SceneParseResult.
int32_t ParseSceneText(char* text, int32_t length);
// A new zero-padded buffer with LibraryFolder + name, its length in *length; null when it
// cannot be read.
char* ReadLibraryFile(const char* name, int32_t* length);

// A whole file into a new zero-padded "3-d scene file buffer"; null when it cannot be read.
char* ReadWholeFile(const char* path, int32_t* length);
// How libraries are read: ReadWholeFile, or a test's own reader.
extern char* (*SceneLibraryReader)(const char* path, int32_t* length);

int32_t SceneCharClass(char c);
// Reads count (1..6) numbers of the tag's argument area into SceneNumberSlots; returns where
// the area ended.
char* SceneReadNumbers(char* text, int32_t count);
// Reads a quoted name into SceneNameBuffer; returns the position after it.
char* SceneReadQuotedName(char* text);

void TraitClearSetFlags(void);
void TraitStateDefaults(void);
int TraitSave(void);
void TraitApplyByName(const char* name);
void ApplyTraitRecord(TraitState* record);
void TraitsFree(void);
AxisFrame* AxisFrameCreate(void);
void AxisFramesFree(void);
void RotateAxisFrame(AxisFrame* frame, double ax, double ay, double az);
void RotatePointAboutAxis(Vec3* point, double ax, double ay, double az);
void ScalePointAboutAxis(Vec3* point, double sx, double sy, double sz);
void TranslatePoint(Vec3* point, double tx, double ty, double tz);
// Empties the trait stack, the axis stack and the current axis before a trace.
void TraceCountersReset(void);

// Every program-wide parser value back to start-up: counters, library folder, set-flags (tests).
void SceneLangReset(void);
