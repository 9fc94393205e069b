// Parser state of the scene language that outlives a tag: attribute defaults, traits (saved
// and re-applied attribute sets), the attribute stack, axis frames and the point transforms
// taken about the current frame.
#include <cstring>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/text.h"
#include "ops/geometry/planerotation.h"
#include "scene3d/scenelang.h"

// Holds the attribute values the scene language is working with and lets them be saved under a
// name and re-applied later. SceneTrait is the shared state: TraitSave copies it whole into
// TraitList, and TraitApplyByName lays a saved record over it through ApplyTraitRecord, field by
// field as the record's Set flags say. Axis frames live in AxisList; a newly created one becomes
// CurrentAxis, whose origin is the centre for turning and scaling points. The lists own their
// records, so freeing the axis frames also drops the current frame and the stack.
TraitState SceneTrait;
TraitState TraitStack[TRAIT_STACK_SIZE];
int32_t TraitStackDepth;
ListHeader* TraitList;
ListHeader* AxisList;
AxisFrame* CurrentAxis;
AxisFrame* AxisStack[AXIS_STACK_SIZE];
int32_t AxisStackDepth;
int32_t CurrentBoundGroup = 1;
int32_t StructureNumber;
double SizeFactor = 1.0;
float SceneNumberSlots[SCENE_NUMBER_SLOTS];
char SceneNameBuffer[SCENE_QUOTED_MAX + 12];
char LibraryFolder[SCENE_MAP_NAME_SIZE];
int32_t SceneSphereCount, SceneLightCount;

// The Set flags are carried across the memset, so a reset of the values does not change which
// attributes count as set. A caller that wants the flags gone must clear them itself.
void TraitStateDefaults(void)
{
    TraitState& t = SceneTrait;
    TraitSetFlags kept = t.Set;
    memset(&t, 0, sizeof t);
    t.Set = kept;
    t.TileU = t.TileV = t.BumpTileU = t.BumpTileV = 1.0f;
    for (int i = 0; i < 3; i++) t.ImageScale[i] = t.BumpScale[i] = 1.0f;
    for (float& s : t.Scale) s = 1.0f;
    t.Width = t.Height = 10.0f;
    t.BumpDrama = 0.25f;
    t.Vertex[0] = V3(1, 1, 1);
    t.Vertex[1] = V3(2, 2, 2);
    t.Vertex[2] = V3(3, 3, 3);
    t.Distance = 10.0;
    t.Radius = 15.0;
    for (Vec3& c : t.Color) c = V3(1, 1, 1);
    t.Ambient = 0.1;
    t.Diffuse = 0.7;
    t.Brilliance = 50.0;
    t.Specular = 0.9;
    t.Roughness = 50.0;
    t.Reflectivity = 1.0;
    t.Transparency = 1.0;
    t.Refraction = 1.0;
}

// Clears flags and the three names only; attribute values stay as they were. The vertex flags are
// lifted out and put back around the memset.
void TraitClearSetFlags(void)
{
    int32_t vertices[3];
    memcpy(vertices, SceneTrait.Set.Vertex, sizeof vertices);
    memset(&SceneTrait.Set, 0, sizeof SceneTrait.Set);
    memcpy(SceneTrait.Set.Vertex, vertices, sizeof vertices);
    SceneTrait.Name[0] = 0;
    SceneTrait.ImageMapName[0] = 0;
    SceneTrait.BumpMapName[0] = 0;
}

int TraitSave(void)
{
    if (!TraitList && ListCreate(&TraitList, "traitlist", nullptr, nullptr, 0)) return 1;
    TraitState* record = (TraitState*)LabelAlloc(1, (int32_t)sizeof(TraitState), "trait container");
    if (!record) return 1;
    // The record is allocated before the node, so a failed append has only the record to release
    // and no node is left without data.
    ListNode* node = ListAppend(TraitList);
    if (!node) {
        LabelFree(record);
        return 1;
    }
    *record = SceneTrait;
    node->Data = (uintptr_t)record;
    return 0;
}

void TraitApplyByName(const char* name)
{
    if (!TraitList) return;
    for (ListNode* n = TraitList->First; n; n = n->ln_succ) {
        TraitState* record = (TraitState*)n->Data;
        // A result of 0 counts as a match. Records are appended, so of two with the same name the
        // one saved first is applied; an unknown name changes nothing.
        if (EqualNoCase(record->Name, name) == 0) {
            ApplyTraitRecord(record);
            return;
        }
    }
}

// The parts of a texture block whose flags are on: selector, then the three parameters.
static void CopyTextureBlock(TextureBlock* to, const TextureBlock& from, const int32_t flags[4])
{
    if (flags[0]) to->Kind = from.Kind;
    if (flags[1]) to->P1 = from.P1;
    if (flags[2]) to->P2 = from.P2;
    if (flags[3]) to->P3 = from.P3;
}

// A field whose flag is off in the record keeps its current value in SceneTrait. The names are not
// copied.
void ApplyTraitRecord(TraitState* r)
{
    TraitState& t = SceneTrait;
    const TraitSetFlags& f = r->Set;
    // Plain int and float attributes: copying also marks them set in the state.
#define COPY_MARK(field)          \
    if (f.field) {                \
        t.field = r->field;       \
        t.Set.field = 1;          \
    }
    // This group also raises the flag in SceneTrait. The fields further down change value without
    // being marked, so a later TraitSave records them as set only if they were flagged already.
    COPY_MARK(LightSource)
    COPY_MARK(AmbientThreshold)
    COPY_MARK(TileU)
    COPY_MARK(TileV)
    COPY_MARK(BumpTileU)
    COPY_MARK(BumpTileV)
    COPY_MARK(Splined)
#undef COPY_MARK
#define COPY(field) \
    if (f.field) t.field = r->field;
#define COPY_ARRAY(field) \
    if (f.field) memcpy(t.field, r->field, sizeof t.field);
    COPY(Position)
    CopyTextureBlock(&t.Texture, r->Texture, f.Texture);
    CopyTextureBlock(&t.UvTexture, r->UvTexture, f.UvTexture);
    CopyTextureBlock(&t.BlendMap, r->BlendMap, f.BlendMap);
    for (int i = 0; i < 3; i++)
        if (f.Vertex[i]) t.Vertex[i] = r->Vertex[i];
    COPY(Rotation)
    COPY_ARRAY(Translate)
    COPY_ARRAY(Scale)
    COPY_ARRAY(ImageScale)
    COPY_ARRAY(BumpScale)
    COPY(Distance)
    COPY(Radius)
    COPY(Width)
    COPY(Height)
    COPY(BumpDrama)
    for (int i = 0; i < 6; i++)
        if (f.Color[i]) t.Color[i] = r->Color[i];
    COPY(Ambient)
    COPY(Diffuse)
    COPY(Brilliance)
    COPY(Specular)
    if (f.Roughness) {
        // The limit is written back to the record: a saved 80 becomes 50 there as well as in
        // SceneTrait.
        if (r->Roughness > 50.0) r->Roughness = 50.0;
        t.Roughness = r->Roughness;
    }
    COPY(Reflectivity)
    COPY(Transparency)
    COPY(Translucency)
    COPY(Refraction)
#undef COPY
#undef COPY_ARRAY
}

static void FreeListWithData(ListHeader** list)
{
    if (!*list) return;
    // The data pointers are read out of the nodes, so this loop must run before ListFree. The null
    // stored afterwards makes a second call do nothing and lets the next save or create start a
    // new list.
    for (ListNode* n = (*list)->First; n; n = n->ln_succ)
        if (n->Data) LabelFree((void*)n->Data);
    ListFree(*list);
    *list = nullptr;
}

void TraitsFree(void) { FreeListWithData(&TraitList); }

AxisFrame* AxisFrameCreate(void)
{
    if (!AxisList && ListCreate(&AxisList, "axislist", nullptr, nullptr, 0)) return nullptr;
    AxisFrame* frame = (AxisFrame*)LabelAlloc(1, (int32_t)sizeof(AxisFrame), "axis container");
    if (!frame) return nullptr;
    ListNode* node = ListAppend(AxisList);
    if (!node) {
        LabelFree(frame);
        return nullptr;
    }
    node->Data = (uintptr_t)frame;
    // Reached only once the list owns the frame, so a failed creation leaves the previous frame
    // current.
    CurrentAxis = frame;
    return frame;
}

void AxisFramesFree(void)
{
    FreeListWithData(&AxisList);
    // CurrentAxis and the stack entries may point to frames just released, so neither may outlive
    // the list.
    CurrentAxis = nullptr;
    AxisStackDepth = 0;
}

// Turns (x, y) of a point about a centre: z-y by ax, x-z by ay after x-y by az.
static void RotateAbout(Vec3* p, Vec3 centre, double ax, double ay, double az)
{
    Vec3 v = V3Sub(*p, centre);
    // RotateXYDegrees leaves its result in RotatedX and RotatedY, so each pair must be read back
    // before the next call overwrites it. The order of the turns matters, since each works on
    // coordinates the earlier ones changed.
    RotateXYDegrees((float)az, v.X, v.Y);
    v.X = RotatedX;
    v.Y = RotatedY;
    RotateXYDegrees((float)ax, v.Z, v.Y);
    v.Z = RotatedX;
    v.Y = RotatedY;
    RotateXYDegrees((float)ay, v.X, v.Z);
    v.X = RotatedX;
    v.Z = RotatedY;
    *p = V3Add(v, centre);
}

// Without a current frame, points turn and scale about the world origin.
static Vec3 AxisOrigin(void) { return CurrentAxis ? CurrentAxis->Origin : V3(0, 0, 0); }

// Moves the frame's Origin around its Centre, which stays put; if the frame is current, later
// point turns use the new Origin.
void RotateAxisFrame(AxisFrame* frame, double ax, double ay, double az)
{
    RotateAbout(&frame->Origin, frame->Centre, ax, ay, az);
}

void RotatePointAboutAxis(Vec3* point, double ax, double ay, double az) { RotateAbout(point, AxisOrigin(), ax, ay, az); }

void ScalePointAboutAxis(Vec3* point, double sx, double sy, double sz)
{
    // Only the distance from the origin is scaled: with origin X 10 and sx 3, a point at X 12
    // moves to 16.
    Vec3 o = AxisOrigin();
    *point = V3Add(V3Mul(V3Sub(*point, o), V3(sx, sy, sz)), o);
}

void TranslatePoint(Vec3* point, double tx, double ty, double tz) { *point = V3Add(*point, V3(tx, ty, tz)); }

// Frees nothing: saved traits and axis frames stay in their lists, only the stacks and the current
// frame are dropped.
void TraceCountersReset(void)
{
    CurrentAxis = nullptr;
    AxisStackDepth = 0;
    TraitStackDepth = 0;
}

void SceneLangReset(void)
{
    TraitsFree();
    AxisFramesFree();
    // TraitStateDefaults preserves the Set flags, so they have to be zeroed here first.
    memset(&SceneTrait, 0, sizeof SceneTrait);
    TraitStateDefaults();
    TraitStackDepth = 0;
    CurrentBoundGroup = 1;
    StructureNumber = 0;
    SizeFactor = 1.0;
    memset(SceneNumberSlots, 0, sizeof SceneNumberSlots);
    SceneNameBuffer[0] = 0;
    LibraryFolder[0] = 0;
    SceneSphereCount = SceneLightCount = 0;
    SceneLibraryReader = ReadWholeFile;
}
