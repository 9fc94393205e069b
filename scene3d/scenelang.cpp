// The scene reader: a single pass over the text with no syntax tree. '<' starts a tag, its
// name picks a keyword, and the keyword's handler reads its arguments and acts at once on the
// parser state; everything outside tags is commentary. Library files nest up to 250 deep.
#include "scene3d/scenelang.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/labelalloc.h"
#include "core/text.h"
#include "ops/generators/noise.h"
#include "ops/keyedvars.h"
#include "scene3d/raycast.h"
#include "ops/scenenumber.h"
#include "scene3d/textures.h"
#include "services/progress.h"

// Largest scene or library file that is read.
const int64_t SceneFileMaxBytes = 0x40000000;

// Several names may share a token. Token 0 is kept for a name that is not in the table.
struct SceneKeyword {
    const char* Name;
    int32_t Token;
};

// "/structure" has the token of "structure", so the closing tag also starts a new structure number
// and switches the texture off.
static const SceneKeyword SceneKeywordTable[] = {
    {"vtx0", 26},         {"vtx1", 27},         {"vtx2", 28},        {"nrm0", 47},        {"nrm1", 48},
    {"nrm2", 49},         {"object", 1},        {"color", 2},        {"color0", 42},      {"color1", 43},
    {"color2", 44},       {"color3", 60},       {"color4", 61},      {"color5", 62},      {"position", 3},
    {"radius", 4},        {"width", 38},        {"height", 39},      {"translate", 33},   {"scale", 34},
    {"rotation", 24},     {"rotate", 24},       {"structure", 32},   {"/structure", 32},  {"axis", 35},
    {"/axis", 36},        {"normalize", 40},    {"ambient", 5},      {"diffuse", 6},      {"brilliance", 7},
    {"specular", 8},      {"roughness", 9},     {"reflectivity", 10}, {"trait", 12},      {"/trait", 13},
    {"apply", 14},        {"imagemap", 16},     {"bumpmap", 20},     {"imagescale", 37},  {"bumpdrama", 21},
    {"transparency", 22}, {"translucency", 54}, {"refraction", 23},  {"atmosphere", 25},  {"lib", 29},
    {"libpath", 30},      {"bumpscale", 41},    {"texturemap", 45},  {"seed", 46},        {"ssxar", 17},
    {"ssyar", 18},        {"sszar", 19},        {"smooth", 50},      {"distance", 11},    {"unitvector", 15},
    {"metal", 53},        {"stack", 51},        {"unstack", 52},     {"push", 51},        {"pull", 52},
    {"pop", 52},          {"keys", 55},         {"splined", 56},     {"uvtexture", 57},   {"dmap", 58},
    {"texturemap2", 59},  {"tile", 63},         {"btile", 64},       {"lightsource", 65}, {"ambithresh", 66},
    {"viewlocation", 67}, {"viewtarget", 68},   {"depthmap", 69},
};
static_assert(sizeof SceneKeywordTable / sizeof SceneKeywordTable[0] == 73, "73 keywords");

// Class 0 is a character of a name, which includes '/', so "/axis" reads as one name. The
// terminating zero shares the class of '>', which makes every name scan stop at the end of the
// text.
int32_t SceneCharClass(char c)
{
    switch (c) {
    case 0:
    case '>':
        return 1;
    case ',':
        return 2;
    case '\t':
    case '\n':
    case '\r':
    case ' ':
        return 3;
    case '"':
        return 4;
    default:
        return 0;
    }
}

// ---- Arguments ----

static int IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The numbers are parsed from a copy of the argument area, so the number parser cannot run on into
// the next tag. The result points at the character that ended the area, not at the last number
// used; a quoted name that follows can then be read from there.
char* SceneReadNumbers(char* text, int32_t count)
{
    // The area ends at '>' or a double quote, and is read at most this far.
    char area[SCENE_ARGUMENT_MAX + 1];
    int32_t n = 0;
    while (n < SCENE_ARGUMENT_MAX && text[n] && text[n] != '>' && text[n] != '"') {
        area[n] = text[n];
        n++;
    }
    area[n] = 0;
    char* p = area;
    for (int32_t i = 0; i < count && i < SCENE_NUMBER_SLOTS; i++) {
        // Once the parser returns null, the remaining requested slots are filled with 0 rather
        // than keeping values of an earlier tag. Slots beyond count are not touched.
        float value = 0.0f;
        if (p) p = SceneParseNumber(p, &value);
        SceneNumberSlots[i] = value;
    }
    if (count == 1) {
        // A plain decimal at the start of the area wins, so a leading '+' reads too.
        const char* q = area;
        while (IsBlank(*q)) q++;
        double plain;
        const char* end;
        if (ReadDecimalLiteral(q, &plain, &end)) SceneNumberSlots[0] = (float)plain;
    }
    return text + n;
}

// The name is left in SceneNameBuffer, empty when there is none, and the next call overwrites it.
// An overlong name is cut at SCENE_QUOTED_MAX and the scan goes on from the cut.
char* SceneReadQuotedName(char* text)
{
    SceneNameBuffer[0] = 0;
    if (*text == 0 || *text == '>') return text;
    while (IsBlank(*text)) text++;
    // Without an opening quote one character is passed over and the name stays empty, so an
    // unquoted argument names nothing.
    if (*text != '"') return *text ? text + 1 : text;
    text++;
    int32_t n = 0;
    while (*text && *text != '"' && n < SCENE_QUOTED_MAX) SceneNameBuffer[n++] = *text++;
    SceneNameBuffer[n] = 0;
    return *text == '"' ? text + 1 : text;
}

static void CopyName(char* out, int32_t size, const char* name) { snprintf(out, (size_t)size, "%s", name); }

// ---- Objects ----

static SurfaceTrait SurfaceOf(const TraitState& t)
{
    // The record starts uninitialised, so a field added to SurfaceTrait must be filled here too.
    SurfaceTrait s;
    memcpy(s.Color, t.Color, sizeof s.Color);
    s.Ambient = t.Ambient;
    s.Diffuse = t.Diffuse;
    s.Brilliance = t.Brilliance;
    s.Specular = t.Specular;
    s.Roughness = t.Roughness;
    s.Reflectivity = t.Reflectivity;
    s.Transparency = t.Transparency;
    s.Refraction = t.Refraction;
    s.Translucency = t.Translucency;
    s.Metal = t.Metal;
    s.Rotation = t.Rotation;
    memcpy(s.ImageScale, t.ImageScale, sizeof s.ImageScale);
    memcpy(s.BumpScale, t.BumpScale, sizeof s.BumpScale);
    s.BumpDrama = t.BumpDrama;
    s.SpinX = t.SpinX;
    s.SpinY = t.SpinY;
    s.SpinZ = t.SpinZ;
    s.HasImageMap = t.HasImageMap;
    s.HasBumpMap = t.HasBumpMap;
    // Both names point into the trait's own buffers, which the next map tag or trait pop changes.
    // The surface is therefore meant for immediate use, as ApplyCurrentSurface does.
    s.ImageMapName = t.ImageMapName;
    s.BumpMapName = t.BumpMapName;
    // The frame comes from the open axis, not from the trait, and is null outside one. It is
    // passed by pointer because AxisClose fills in the final Scale and Origin only after the
    // objects inside have been made.
    s.Axis = CurrentAxis;
    s.TileU = t.TileU;
    s.TileV = t.TileV;
    s.BumpTileU = t.BumpTileU;
    s.BumpTileV = t.BumpTileV;
    s.LightSource = t.LightSource;
    s.AmbientThreshold = t.AmbientThreshold;
    s.Texture = t.Texture;
    s.Texture2 = t.Texture2;
    s.UvTexture = t.UvTexture;
    s.BlendMap = t.BlendMap;
    return s;
}

static void ApplyCurrentSurface(SceneObject* object)
{
    if (!object) return;
    SurfaceTrait surface = SurfaceOf(SceneTrait);
    ApplySurface(object, &surface);
}

// Scale about the frame, then translate, then rotate about the frame.
static Vec3 PlaceVertex(Vec3 v)
{
    // The vertex already includes the frame's origin, added when its tag was read. The order
    // matters: with the frame at 0, scale 2 and translation 1, x = 3 goes to 6 and then 7 before
    // it is turned.
    const TraitState& t = SceneTrait;
    ScalePointAboutAxis(&v, t.Scale[0], t.Scale[1], t.Scale[2]);
    TranslatePoint(&v, t.Translate[0], t.Translate[1], t.Translate[2]);
    RotatePointAboutAxis(&v, t.Rotation.X, t.Rotation.Y, t.Rotation.Z);
    return v;
}

static void MakeSphereObject(const char* name)
{
    TraitState& t = SceneTrait;
    Vec3 p = CurrentAxis ? CurrentAxis->Origin : V3(0, 0, 0);
    // AxisClose multiplies the frame's scale by this factor, so the object made last before the
    // closing tag decides it.
    SizeFactor = 1.0;
    // Position is relative to the frame, and its origin is added only here. Position 3 with scale
    // 2, origin 10 and translation 1 lands at 17. The fourth scale value acts on the radius alone,
    // and the trait's rotation does not move the centre.
    SceneObject* sphere =
        makesphere(name, t.Scale[0] * t.Position.X + p.X + t.Translate[0], t.Scale[1] * t.Position.Y + p.Y + t.Translate[1],
                   t.Scale[2] * t.Position.Z + p.Z + t.Translate[2], t.Scale[3] * t.Radius, 0, CurrentBoundGroup);
    if (sphere) SceneSphereCount++;
    ApplyCurrentSurface(sphere);
    // Maps and spins serve one sphere and must be given again for the next. They are cleared after
    // ApplyCurrentSurface because it still reads them.
    t.HasImageMap = t.HasBumpMap = 0;
    t.SpinX = t.SpinY = t.SpinZ = 0;
}

static void MakeTriangleObject(const char* name)
{
    TraitState& t = SceneTrait;
    SizeFactor = 1.0;
    // Vertex normals count only when all three were given since the last triangle; otherwise zero
    // vectors are passed on. The vertices have no such test, so a triangle can reuse corners left
    // from the one before.
    if (!t.Set.Normal[0] || !t.Set.Normal[1] || !t.Set.Normal[2])
        t.Normal[0] = t.Normal[1] = t.Normal[2] = V3(0, 0, 0);
    Vec3 v0 = PlaceVertex(t.Vertex[0]), v1 = PlaceVertex(t.Vertex[1]), v2 = PlaceVertex(t.Vertex[2]);
    ApplyCurrentSurface(
        maketriangle(name, v0, v1, v2, t.Normal[0], t.Normal[1], t.Normal[2], StructureNumber, CurrentBoundGroup));
    t.HasImageMap = 0;
    t.Set.Normal[0] = t.Set.Normal[1] = t.Set.Normal[2] = 0;
}

static void MakeRectObject(const char* name)
{
    TraitState& t = SceneTrait;
    // The extent of a rect is halved because its record holds doubled edges.
    SizeFactor = 0.5;
    Vec3 v[3];
    for (int i = 0; i < 3; i++) {
        v[i] = t.Vertex[i];
        ScalePointAboutAxis(&v[i], t.Scale[0], t.Scale[1], t.Scale[2]);
    }
    // The tag gives half edges; the record holds them doubled.
    v[1] = V3Add(v[0], V3Scale(V3Sub(v[1], v[0]), 2.0));
    // With the corner at 0 and a given vertex at 3, the record stores 6. ParallelogramHit accepts
    // only the first half of that edge, so the visible rect ends at 3 again.
    v[2] = V3Add(v[0], V3Scale(V3Sub(v[2], v[0]), 2.0));
    for (Vec3& c : v) {
        TranslatePoint(&c, t.Translate[0], t.Translate[1], t.Translate[2]);
        RotatePointAboutAxis(&c, t.Rotation.X, t.Rotation.Y, t.Rotation.Z);
    }
    ApplyCurrentSurface(
        makerect(name, v[0], v[1], v[2], StructureNumber, CurrentBoundGroup, t.Rotation.X, t.Rotation.Y, t.Rotation.Z));
    t.HasImageMap = 0;
}

static void MakeLightObject(const char* name)
{
    const TraitState& t = SceneTrait;
    Vec3 p = CurrentAxis ? CurrentAxis->Origin : V3(0, 0, 0);
    // A light takes only the frame's origin; scale, translation and rotation leave it alone. Its z
    // is negated here to enter the internal frame, and Color[0] is its colour.
    if (makelight(name, t.Position.X + p.X, t.Position.Y + p.Y, -(t.Position.Z + p.Z), t.Color[0].X, t.Color[0].Y,
                  t.Color[0].Z))
        SceneLightCount++;
}

// <object kind "name">: 0, or SCENE_BAD_OBJECT; *next is where the scan goes on.
static int32_t ObjectTag(char* p, char** next)
{
    while (SceneCharClass(*p) != 0) {
        // The tag must hold a kind: reaching '>' or the end of the text first ends the whole parse
        // with an error.
        if (*p == '>' || *p == 0) return SCENE_BAD_OBJECT;
        p++;
    }
    char kind[SCENE_TAG_NAME_MAX + 1];
    int32_t n = 0;
    while (SceneCharClass(*p) == 0) {
        if (n >= SCENE_TAG_NAME_MAX) return SCENE_BAD_OBJECT;
        kind[n++] = *p++;
    }
    if (*p == 0) return SCENE_BAD_OBJECT;
    kind[n] = 0;
    *next = SceneReadQuotedName(p);
    char name[SCENE_NAME_MAX + 1];
    CopyName(name, sizeof name, SceneNameBuffer);
    if (EqualNoCase(kind, "sphere") == 0) MakeSphereObject(name);
    else if (EqualNoCase(kind, "bound") == 0) {
        // The sphere takes its centre and size from the group box as it stands now. With the
        // factor RayTraceOp sets, about 1.556, a half extent of 10 gives a radius of about 15.56.
        // The reset after it lets the next group start empty.
        makesphere("", GroupCenter.X, GroupCenter.Y, -GroupCenter.Z, GroupHalfExtent * BoundRadiusFactor, 1,
                   CurrentBoundGroup);
        GroupBoxReset();
    } else if (EqualNoCase(kind, "tri") == 0) MakeTriangleObject(name);
    else if (EqualNoCase(kind, "rect") == 0) MakeRectObject(name);
    else if (EqualNoCase(kind, "light") == 0) MakeLightObject(name);
    // An unknown kind makes no object, yet the parse goes on.
    return SCENE_PARSED;
}

// ---- Axis frames and traits ----

static char* AxisTag(char* p)
{
    p = SceneReadNumbers(p, 3);
    double x = SceneNumberSlots[0], y = SceneNumberSlots[1], z = SceneNumberSlots[2];
    p = SceneReadQuotedName(p);
    Vec3 parent = V3(0, 0, 0);
    // The enclosing frame is noted before AxisFrameCreate is called, so that it can be stacked
    // and, if no frame can be made, put back as the current one.
    AxisFrame* enclosing = CurrentAxis;
    if (enclosing) {
        // At the last slot the top entry is overwritten rather than the stack grown.
        if (AxisStackDepth < AXIS_STACK_SIZE) AxisStackDepth++;
        AxisStack[AxisStackDepth - 1] = enclosing;
        parent = enclosing->Origin;
    }
    AxisFrame* frame = AxisFrameCreate();
    if (!frame) {
        if (enclosing) AxisStackDepth--;
        CurrentAxis = enclosing;
        return p;
    }
    CopyName(frame->Name, sizeof frame->Name, SceneNameBuffer);
    // The extent is measured afresh from the tag's own coordinates, before scaling and before the
    // parent is added. AxisClose turns it into the frame's scale.
    ExtentBegin(x, y, z);
    const TraitState& t = SceneTrait;
    // An axis at x = 2 inside a parent at 5, with scale 1 and translation 1, gets its origin at 8.
    // Nested frames thus hold absolute positions, and their children need to add only one origin.
    frame->Origin = V3(t.Scale[0] * x + parent.X + t.Translate[0], t.Scale[1] * y + parent.Y + t.Translate[1],
                       t.Scale[2] * z + parent.Z + t.Translate[2]);
    frame->Centre = parent;
    frame->Scale = 1.0;
    // Origin and Centre must be set before the frame is turned.
    RotateAxisFrame(frame, t.Rotation.X, t.Rotation.Y, t.Rotation.Z);
    return p;
}

static void AxisClose(void)
{
    if (!CurrentAxis) return;
    // An extent of 10 gives a scale of 14.15 after a sphere or triangle and 7.075 after a rect.
    CurrentAxis->Scale = 1.415 * ExtentTracker.Extent * SizeFactor;
    // The change to the internal frame waits until the axis closes, because vertices, positions
    // and nested axes inside it add this origin in the scene file's frame. Flipping it earlier
    // would misplace all of them in z.
    CurrentAxis->Origin.Z = -CurrentAxis->Origin.Z;
    CurrentAxis = AxisStackDepth > 0 ? AxisStack[--AxisStackDepth] : nullptr;
}

static void TraitPush(void)
{
    // The whole state is copied, set flags included, and the live state stays as it is, so tags
    // after a push build on the current values.
    if (TraitStackDepth < TRAIT_STACK_SIZE) TraitStack[TraitStackDepth++] = SceneTrait;
}

static void TraitPop(void)
{
    if (TraitStackDepth > 0) SceneTrait = TraitStack[--TraitStackDepth];
}

// ---- Keyword handlers ----

static float Slot(int i) { return SceneNumberSlots[i]; }

// The flag records that a tag gave the value, whatever the numbers were. Callers with several
// flags to set, or none, pass null.
static void ReadVec3(char** p, Vec3* out, int32_t* flag)
{
    *p = SceneReadNumbers(*p, 3);
    *out = V3(Slot(0), Slot(1), Slot(2));
    if (flag) *flag = 1;
}

static void ReadFloats(char** p, float* out, int32_t count, int32_t* flag)
{
    *p = SceneReadNumbers(*p, count);
    for (int32_t i = 0; i < count; i++) out[i] = Slot(i);
    if (flag) *flag = 1;
}

// The number passes through a single-precision slot, so 0.1 reaches the double as about
// 0.1000000015.
static void ReadDouble(char** p, double* out, int32_t* flag)
{
    *p = SceneReadNumbers(*p, 1);
    *out = Slot(0);
    *flag = 1;
}

// The name comes before the numbers in these tags, the reverse of an axis tag. The list argument
// says which set of textures the name is looked up in.
static void ReadTexture(char** p, TextureBlock* block, int32_t* flags, int list)
{
    *p = SceneReadQuotedName(*p);
    char name[SCENE_NAME_MAX + 1];
    CopyName(name, sizeof name, SceneNameBuffer);
    *p = SceneReadNumbers(*p, 3);
    TextureBlockFromName(block, flags, name, SceneNumberSlots, list);
}

// The file's folder + name, refused when it does not fit.
static int LibraryPath(char* out, size_t size, const char* name)
{
    // Folder and name are joined without a separator, so the libpath text must end with its own.
    // snprintf returns the length it needed, and a result of size or more means the path was cut.
    return snprintf(out, size, "%s%s", LibraryFolder, name) >= (int)size ? 1 : 0;
}

// One text being scanned. Position is the next character to read, and Threshold is the position
// past which progress is next reported, moving on by Step, a hundredth of the length but at least
// 1. Level 0 is the scene and its text belongs to the caller; library texts are freed by the
// parser.
struct SceneTextLevel {
    char* Text;
    int32_t Length;
    int32_t Position;
    int32_t Threshold;
    int32_t Step;
    char Path[SCENE_MAP_NAME_SIZE * 2];   // a library's path, to refuse opening it inside itself
};
static SceneTextLevel Levels[LIBRARY_NESTING + 1];
static int32_t LevelDepth;

// A library that is nested too deep, already open or unreadable is passed over without a message,
// and the scan goes on behind the tag.
static void LibraryTag(char* name)
{
    if (LevelDepth >= LIBRARY_NESTING) return;
    char path[sizeof Levels[0].Path];
    if (LibraryPath(path, sizeof path, name)) return;
    // Only libraries that are open now are compared, so one file can be used many times in a row
    // but not inside itself, directly or through another. Level 0 has no path and is left out.
    for (int32_t i = 1; i <= LevelDepth; i++)
        if (EqualNoCase(Levels[i].Path, path) == 0) return;
    int32_t length;
    char* text = ReadLibraryFile(name, &length);
    if (!text) return;
    // The depth grows only after the text has been read, so a failed read leaves the levels as
    // they were. The scan enters the library on its next pass.
    SceneTextLevel& level = Levels[++LevelDepth];
    level.Text = text;
    level.Length = length;
    level.Position = 0;
    level.Step = length / 100 > 1 ? length / 100 : 1;
    level.Threshold = level.Step;
    snprintf(level.Path, sizeof level.Path, "%s", path);
    BeginProgressAbortable("Parse Libfile", length, 1);
}

// Runs one keyword; returns where the scan goes on, or null with *result set to end the parse.
static char* RunKeyword(int32_t token, char* p, int32_t* result)
{
    TraitState& t = SceneTrait;
    TraitSetFlags& f = t.Set;
    Vec3 v;
    switch (token) {
    case 26:
    case 27:
    case 28: {
        int i = token - 26;
        ReadVec3(&p, &t.Vertex[i], &f.Vertex[i]);
        // The vertex becomes absolute as soon as it is read, so it belongs to the axis open at
        // this tag, not the one open when the object is made. With an origin of (10, 0, 0), "1 2
        // 3" is stored as (11, 2, 3).
        if (CurrentAxis) t.Vertex[i] = V3Add(t.Vertex[i], CurrentAxis->Origin);
        break;
    }
    case 47:
    case 48:
    case 49:
        ReadVec3(&p, &t.Normal[token - 47], &f.Normal[token - 47]);
        break;
    case 1: {
        char* next = p;
        *result = ObjectTag(p, &next);
        if (*result) return nullptr;
        p = next;
        break;
    }
    case 2:
        ReadVec3(&p, &v, nullptr);
        // A plain color tag fills the three colours of the first texture; color3 to color5 belong
        // to the second and keep their values.
        for (int i = 0; i < 3; i++) {
            t.Color[i] = v;
            f.Color[i] = 1;
        }
        break;
    case 42:
    case 43:
    case 44:
        ReadVec3(&p, &t.Color[token - 42], &f.Color[token - 42]);
        break;
    case 60:
    case 61:
    case 62:
        // Tokens 60 to 62 give indexes 3 to 5.
        ReadVec3(&p, &t.Color[token - 57], &f.Color[token - 57]);
        break;
    case 3:
        ReadVec3(&p, &t.Position, &f.Position);
        break;
    case 4:
        ReadDouble(&p, &t.Radius, &f.Radius);
        break;
    case 38:
        ReadFloats(&p, &t.Width, 1, &f.Width);
        break;
    case 39:
        ReadFloats(&p, &t.Height, 1, &f.Height);
        break;
    case 33:
    case 15:
        ReadFloats(&p, t.Translate, 3, &f.Translate);
        break;
    case 34:
        // Four numbers are read: x, y, z and the factor for a sphere's radius.
        ReadFloats(&p, t.Scale, 4, &f.Scale);
        break;
    case 24:
        ReadVec3(&p, &t.Rotation, &f.Rotation);
        break;
    case 32:
        StructureNumber++;
        t.Texture.Kind = 0;
        break;
    case 35:
        p = AxisTag(p);
        break;
    case 36:
        AxisClose();
        break;
    case 40:
        for (float& c : t.Translate) c = 0.0f;
        for (float& c : t.Scale) c = 1.0f;
        t.Rotation = V3(0, 0, 0);
        // The neutral values are marked as set, as if tags had given them.
        f.Translate = f.Scale = f.Rotation = 1;
        break;
    case 5:
        ReadDouble(&p, &t.Ambient, &f.Ambient);
        break;
    case 6:
        ReadDouble(&p, &t.Diffuse, &f.Diffuse);
        break;
    case 7:
        ReadDouble(&p, &t.Brilliance, &f.Brilliance);
        if (t.Brilliance > 50.0) t.Brilliance = 50.0;
        break;
    case 8:
        ReadDouble(&p, &t.Specular, &f.Specular);
        break;
    case 9:
        ReadDouble(&p, &t.Roughness, &f.Roughness);
        if (t.Roughness > 50.0) t.Roughness = 50.0;
        break;
    case 10:
        ReadDouble(&p, &t.Reflectivity, &f.Reflectivity);
        break;
    case 12:
        // The outer state is saved first and its flags are then cleared, so the flags at the
        // closing tag show just what this trait gave. The values themselves are not reset.
        TraitPush();
        p = SceneReadQuotedName(p);
        TraitClearSetFlags();
        CopyName(t.Name, sizeof t.Name, SceneNameBuffer);
        break;
    case 13:
        // The trait must be saved before the pop, which replaces the live state with the outer
        // one.
        TraitSave();
        TraitPop();
        break;
    case 14:
        p = SceneReadQuotedName(p);
        TraitApplyByName(SceneNameBuffer);
        break;
    case 16:
        p = SceneReadQuotedName(p);
        CopyName(t.ImageMapName, sizeof t.ImageMapName, SceneNameBuffer);
        // The flag lasts until the next sphere, triangle or rect, which clears it after use.
        t.HasImageMap = 1;
        break;
    case 20:
        p = SceneReadQuotedName(p);
        CopyName(t.BumpMapName, sizeof t.BumpMapName, SceneNameBuffer);
        t.HasBumpMap = 1;
        break;
    case 37:
        ReadFloats(&p, t.ImageScale, 3, &f.ImageScale);
        break;
    case 21:
        ReadFloats(&p, &t.BumpDrama, 1, &f.BumpDrama);
        break;
    case 22:
        ReadDouble(&p, &t.Transparency, &f.Transparency);
        break;
    case 54:
        ReadDouble(&p, &t.Translucency, &f.Translucency);
        break;
    case 23:
        ReadDouble(&p, &t.Refraction, &f.Refraction);
        break;
    case 25:
        p = SceneReadNumbers(p, 1);
        AmbientIndex = Slot(0);
        break;
    case 29: {
        p = SceneReadQuotedName(p);
        char name[SCENE_QUOTED_MAX + 12];
        CopyName(name, sizeof name, SceneNameBuffer);
        LibraryTag(name);
        break;
    }
    case 30:
        p = SceneReadQuotedName(p);
        // The folder applies to every later lib tag, and a change made inside a library stays in
        // force after that library ends.
        CopyName(LibraryFolder, sizeof LibraryFolder, SceneNameBuffer);
        break;
    case 41:
        ReadFloats(&p, t.BumpScale, 3, nullptr);
        break;
    case 45:
        ReadTexture(&p, &t.Texture, f.Texture, TEXTURE_LIST_COLOR);
        break;
    case 59:
        ReadTexture(&p, &t.Texture2, f.Texture2, TEXTURE_LIST_COLOR);
        break;
    case 57:
        ReadTexture(&p, &t.UvTexture, f.UvTexture, TEXTURE_LIST_NORMAL);
        break;
    case 58:
        ReadTexture(&p, &t.BlendMap, f.BlendMap, TEXTURE_LIST_BLEND);
        break;
    case 46:
        p = SceneReadNumbers(p, 1);
        // The seed takes effect at once. It is rounded down, so -1.5 becomes -2.
        SeedNoise(SceneToInt32(floor(Slot(0))));
        break;
    case 17:
        t.SpinX = 1;
        break;
    case 18:
        t.SpinY = 1;
        break;
    case 19:
        t.SpinZ = 1;
        break;
    case 50:
        // Only the current structure is smoothed, so the tag must come after its triangles and
        // before the next structure or /structure tag, since both raise the number.
        SmoothTriangles(StructureNumber);
        break;
    case 11:
        ReadDouble(&p, &t.Distance, &f.Distance);
        break;
    case 53:
        p = SceneReadNumbers(p, 1);
        t.Metal = Slot(0) >= 0.5f ? 1 : 0;
        f.Metal = 1;
        break;
    case 51:
        TraitPush();
        break;
    case 52:
        TraitPop();
        break;
    case 55: {
        p = SceneReadQuotedName(p);
        char name[SCENE_QUOTED_MAX + 12];
        CopyName(name, sizeof name, SceneNameBuffer);
        int32_t consumed = 0;
        // The curve type comes from the last splined tag, which must therefore stand before the
        // keys. ParseKeys reports how many characters it used, and the scan skips them.
        ParseKeys(name, p, t.Splined, &consumed);
        p += consumed;
        break;
    }
    case 56:
        p = SceneReadNumbers(p, 1);
        t.Splined = SceneToInt32(Slot(0));
        f.Splined = 1;
        break;
    case 63:
        p = SceneReadNumbers(p, 2);
        t.TileU = Slot(0);
        t.TileV = Slot(1);
        f.TileU = f.TileV = 1;
        break;
    case 64:
        p = SceneReadNumbers(p, 2);
        t.BumpTileU = Slot(0);
        t.BumpTileV = Slot(1);
        f.BumpTileU = f.BumpTileV = 1;
        break;
    case 65:
        p = SceneReadNumbers(p, 1);
        t.LightSource = SceneToInt32(Slot(0));
        f.LightSource = 1;
        break;
    case 66:
        ReadFloats(&p, &t.AmbientThreshold, 1, &f.AmbientThreshold);
        break;
    case 67:
        p = SceneReadNumbers(p, 3);
        for (int i = 0; i < 3; i++) CameraEye[i] = Slot(i);
        CameraUpdate();
        break;
    case 68:
        p = SceneReadNumbers(p, 3);
        for (int i = 0; i < 3; i++) CameraTarget[i] = Slot(i);
        CameraUpdate();
        break;
    case 69:
        p = SceneReadNumbers(p, 2);
        // Equal near and far values make RayTraceDepthMap take its range from the hits themselves.
        DepthMapMode = 1;
        DepthMapNear = Slot(0);
        DepthMapFar = Slot(1);
        break;
    default:
        break;
    }
    return p;
}

static int32_t FindKeyword(const char* name)
{
    for (const SceneKeyword& k : SceneKeywordTable)
        if (EqualNoCase(k.Name, name) == 0) return k.Token;
    // Unknown names are not an error, so tags such as "/object" are simply ignored.
    return 0;
}

// ---- The scan ----

// Closes every open library and every progress level the parse opened.
static void EndAllLevels(void)
{
    while (LevelDepth > 0) {
        LabelFree(Levels[LevelDepth].Text);
        Levels[LevelDepth--].Text = nullptr;
        EndProgress();
    }
    // This closes the progress level of the scene itself, whose text is left for the caller to
    // free.
    EndProgress();
}

// The text must be followed by a zero character, because the tag readers stop at characters and do
// not look at length. Traits start from their defaults, and every way out closes the progress
// levels opened here.
int32_t ParseSceneText(char* text, int32_t length)
{
    TraitStateDefaults();
    LevelDepth = 0;
    SceneTextLevel* level = &Levels[0];
    level->Text = text;
    level->Length = length < 0 ? 0 : length;
    level->Position = 0;
    level->Step = length / 100 > 1 ? length / 100 : 1;
    level->Threshold = level->Step;
    level->Path[0] = 0;
    BeginProgressAbortable("Parse Scene", length, 1);
    for (;;) {
        // The level is fetched anew on each pass, since a lib tag or the end of a library changes
        // the depth.
        level = &Levels[LevelDepth];
        if (level->Position > level->Threshold) {
            level->Threshold += level->Step;
            // A nonzero answer means the user asked to stop.
            if (StepProgress(level->Position)) {
                EndAllLevels();
                return SCENE_STOPPED;
            }
        }
        if (level->Position >= level->Length) {
            if (LevelDepth == 0) {
                EndProgress();
                return SCENE_PARSED;
            }
            // At the end of a library the scan returns to the text that opened it, whose Position
            // already stands behind the lib tag. Trait and axis changes made by the library
            // remain.
            LabelFree(level->Text);
            level->Text = nullptr;
            LevelDepth--;
            EndProgress();
            continue;
        }
        if (level->Text[level->Position++] != '<') continue;
        char* p = level->Text + level->Position;
        char name[SCENE_TAG_NAME_MAX + 1];
        int32_t n = 0;
        while (SceneCharClass(p[n]) == 0) {
            // The limit holds for every '<', even one meant as commentary: a long unbroken run of
            // characters after it ends the parse.
            if (n >= SCENE_TAG_NAME_MAX - 1) {
                EndAllLevels();
                return SCENE_KEY_TOO_LONG;
            }
            name[n] = p[n];
            n++;
        }
        name[n] = 0;
        p += n;
        int32_t token = FindKeyword(name);
        int32_t result = SCENE_PARSED;
        // A library opened by this tag becomes the level in use; its lib tag's text resumes later.
        SceneTextLevel* tagLevel = level;
        // After an unknown name the scan goes on right behind it, so its arguments are passed over
        // like commentary.
        char* next = token ? RunKeyword(token, p, &result) : p;
        if (!next) {
            EndAllLevels();
            return result;
        }
        int64_t resume = next - tagLevel->Text;
        // An unfinished last tag can leave the scan in the padding, so the position is held to the
        // text's length.
        tagLevel->Position = resume > tagLevel->Length ? tagLevel->Length : (int32_t)resume;
    }
}

// A whole file into a zero-padded scene buffer; null when it cannot be read.
char* ReadWholeFile(const char* path, int32_t* length)
{
    FILE* file = fopen(path, "rb");
    if (!file) return nullptr;
    char* text = nullptr;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    // An empty file counts as unreadable. The upper limit also keeps the size plus padding within
    // 32 bits.
    if (size > 0 && size < SceneFileMaxBytes && fseek(file, 0, SEEK_SET) == 0) {
        text = (char*)LabelAlloc(1, (int32_t)size + 10, "3-d scene file buffer");
        // A short read discards the buffer, so no partly read scene is parsed.
        if (text && fread(text, 1, (size_t)size, file) != (size_t)size) {
            LabelFree(text);
            text = nullptr;
        }
    }
    fclose(file);
    if (text) *length = (int32_t)size;
    return text;
}

// A replacement must return a buffer from LabelAlloc that ends in a zero, because the parser scans
// up to that zero and releases the text with LabelFree.
char* (*SceneLibraryReader)(const char* path, int32_t* length) = ReadWholeFile;

char* ReadLibraryFile(const char* name, int32_t* length)
{
    char path[SCENE_MAP_NAME_SIZE * 2];
    if (LibraryPath(path, sizeof path, name)) return nullptr;
    return SceneLibraryReader(path, length);
}

int32_t ReadSceneFile(const char* fileName)
{
    int32_t length = 0;
    char* text = ReadWholeFile(fileName, &length);
    if (!text) return SCENE_UNREADABLE;
    int32_t result = ParseSceneText(text, length);
    // The text is freed whatever the result, so nothing made by the parse may keep a pointer into
    // it.
    LabelFree(text);
    return result;
}
