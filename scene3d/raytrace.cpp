// The Ray Trace operation and its trace driver. Nothing of a scene survives a run: the driver
// resets the scene state, parses, binds maps, renders, unbinds and frees the scene.
#include "scene3d/raytrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "imagefiles/loadimage.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "ops/keyedvars.h"
#include "scene3d/raycast.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenesettings.h"
#include "scene3d/scenestore.h"
#include "services/opids.h"
#include "services/settingsrows.h"

char* const RayTracePath = ScenePath;
char* const RayTraceFile = SceneFile;
int32_t RayTraceTraceWidth, RayTraceTraceHeight;

void RayTraceReset(void)
{
    if (DepthBuffer) LabelFree(DepthBuffer);
    DepthBuffer = nullptr;
    RayTraceTraceWidth = RayTraceTraceHeight = 0;
}

int RayTraceSetup(ImageRecord* image, int32_t)
{
    DepthMapMode = 0;
    RayTraceTraceWidth = image ? image->Width : 0;
    RayTraceTraceHeight = image ? image->Height : 0;
    if (DepthBuffer) LabelFree(DepthBuffer);
    DepthBuffer = (float*)LabelAlloc(RayTraceTraceWidth, RayTraceTraceHeight * (int32_t)sizeof(float), "DepthBuffer");
    return 0;
}

const char* RayTraceErrorText(int32_t result)
{
    switch (result) {
    case SCENE_PARSED:
    case SCENE_STOPPED:
        return nullptr;
    case SCENE_KEY_TOO_LONG:
        return "Key Too Long";
    case SCENE_UNREADABLE:
        return "Could not read data";
    case SCENE_BAD_OBJECT:
        return "Bad Object Found";
    default:
        return "Unspecified Raytrace Error";
    }
}

// Whether an open image is the one a map name names: by the full name made of its FileName,
// Name and FormatName, or by the path FileName holds for an image read from a file (the
// composed name doubles that path, so such a map never bound and was loaded on every trace).
static int ImageNamed(const ImageRecord* image, const char* name)
{
    char full[QV_MAX_PATH];
    MakePath(image->FileName, image->Name, image->FormatName, full);
    if (EqualNoCase(full, name) == 0) return 1;
    return image->FileName[0] && EqualNoCase(image->FileName, name) == 0;
}

static int IsSourceName(const char* name) { return EqualNoCase(name, "source") == 0; }

// The open image a map name binds (the operation's source for "source"), locked; null when
// none. *viewOpened is set when the name had to be loaded into a new view.
static ImageRecord* BindMap(const char* name, int32_t* viewOpened)
{
    int found = 0;
    for (int32_t i = 0; i < ImageCount && !found; i++) found = ImageList[i] && ImageNamed(ImageList[i], name);
    if (!found && !IsSourceName(name)) {
        char path[QV_MAX_PATH];
        if (snprintf(path, sizeof path, "%s", name) < (int)sizeof path && LoadImageAndView(path)) *viewOpened = 1;
    }
    ImageRecord* bound = nullptr;
    for (int32_t i = 0; i < ImageCount && !bound; i++) {
        if (!ImageList[i]) continue;
        if (IsSourceName(name)) {
            bound = SourceImage;
            break;
        }
        if (ImageNamed(ImageList[i], name)) bound = ImageList[i];
    }
    if (bound && ImageLock(bound) != 0) bound = nullptr;
    return bound;
}

// Half differences of the green channel, wrapping at the edges. 0, or 1 without memory.
static int MakeBumpGradients(SceneObject* o)
{
    const ImageRecord* bump = o->BumpMap;
    int32_t w = bump->Width, h = bump->Height;
    o->BumpGradX = (float*)LabelAlloc(w, h * (int32_t)sizeof(float), "xb");
    o->BumpGradY = (float*)LabelAlloc(w, h * (int32_t)sizeof(float), "yb");
    if (!o->BumpGradX || !o->BumpGradY) {
        if (o->BumpGradX) LabelFree(o->BumpGradX);
        if (o->BumpGradY) LabelFree(o->BumpGradY);
        o->BumpGradX = o->BumpGradY = nullptr;
        return 1;
    }
    auto g = [&](int32_t x, int32_t y) { return ImagePixel(bump, (x + w) % w, (y + h) % h)[1] / 255.0f; };
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            o->BumpGradX[(size_t)y * w + x] = (g(x - 1, y) - g(x + 1, y)) / 2;
            o->BumpGradY[(size_t)y * w + x] = (g(x, y - 1) - g(x, y + 1)) / 2;
        }
    return 0;
}

static int32_t BindMaps(void)
{
    int32_t viewOpened = 0;
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        if (!o->HasImageMap) continue;
        o->ImageMap = BindMap(o->ImageMapName, &viewOpened);
        if (!o->ImageMap) o->HasImageMap = 0;
    }
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        if (!o->HasBumpMap) continue;
        o->BumpMap = BindMap(o->BumpMapName, &viewOpened);
        if (o->BumpMap && MakeBumpGradients(o)) {
            ImageUnlock(o->BumpMap);
            o->BumpMap = nullptr;
        }
        if (!o->BumpMap) o->HasBumpMap = 0;
    }
    return viewOpened;
}

static void UnbindMaps(void)
{
    for (SceneObject* o = ObjectList; o; o = o->Next) {
        if (o->HasImageMap && o->ImageMap) ImageUnlock(o->ImageMap);
        o->ImageMap = nullptr;
        if (o->HasBumpMap && o->BumpMap) {
            ImageUnlock(o->BumpMap);
            LabelFree(o->BumpGradX);
            LabelFree(o->BumpGradY);
        }
        o->BumpMap = nullptr;
        o->BumpGradX = o->BumpGradY = nullptr;
    }
}

int32_t RayTraceRun(int32_t width, int32_t height, uint8_t* pixels)
{
    CameraEye[0] = CameraEye[1] = 0.0f;
    CameraEye[2] = -14.0f;
    CameraTarget[0] = CameraTarget[1] = CameraTarget[2] = 0.0;
    TraceWidth = width;
    TraceHeight = height;
    TracePixels = pixels;
    DefaultAxis.Origin = V3(0, 0, 0);
    DefaultAxis.Scale = 1.0;
    CameraUpdate();
    SceneSphereCount = SceneLightCount = 0;
    char path[2 * SETTINGS_OP_TEXT + 2];
    size_t folder = strlen(RayTracePath);
    snprintf(path, sizeof path, "%s%s%s", RayTracePath, folder && RayTracePath[folder - 1] != '\\' ? "\\" : "",
             RayTraceFile);
    int32_t result = ReadSceneFile(path);
    if (result != SCENE_PARSED) {
        const char* text = RayTraceErrorText(result);
        if (text) Host.MessageBox(text, "Note!", HOSTICON_STOP);
    } else {
        if (BindMaps()) OpHost.ActionViewToTop();
        LinkBoundMembers();
        RenderScene();
        UnbindMaps();
    }
    SceneFree();
    return result;
}

void RayTraceDepthMap(uint8_t* pixels, const float* depths, int32_t width, int32_t height)
{
    size_t count = (size_t)width * (size_t)height;
    float nearDepth = DepthMapNear, farDepth = DepthMapFar;
    if (nearDepth == farDepth) {
        int first = 1;
        for (size_t i = 0; i < count; i++) {
            float d = depths[i];
            if (!(d < (float)SceneNoHit)) continue;
            if (first || d < nearDepth) nearDepth = d;
            if (first || d > farDepth) farDepth = d;
            first = 0;
        }
    }
    for (size_t i = 0; i < count; i++) {
        float d = depths[i];
        uint8_t grey;
        if (d < nearDepth) grey = 255;
        else if (!(d <= farDepth)) grey = 0;   // misses and NaN
        else if (farDepth == nearDepth) grey = 255;   // every hit at one distance: all nearest
        else grey = (uint8_t)((1.0 - fabs(d - nearDepth) / (farDepth - nearDepth)) * 255.0);
        uint8_t* p = pixels + i * 4;
        p[0] = p[1] = p[2] = grey;
        p[3] = 255;
    }
}

int RayTraceOp(uint8_t* pixels, uint8_t*)
{
    SceneReset();
    BoundRadiusFactor = sqrt(2.0) * 1.1;
    KeyedVariablesFree();
    TraceCountersReset();
    SceneObjectPoolsFree();
    int32_t result = RayTraceRun(RayTraceTraceWidth, RayTraceTraceHeight, pixels);
    if (DepthBuffer && DepthMapMode && result == SCENE_PARSED)
        RayTraceDepthMap(pixels, DepthBuffer, RayTraceTraceWidth, RayTraceTraceHeight);
    if (DepthBuffer) LabelFree(DepthBuffer);
    DepthBuffer = nullptr;
    // A scene that could not be read or parsed traced nothing: the driver rolls back.
    return result == SCENE_PARSED ? 0 : 1;
}

static const OpRowSpec RayTraceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RayTraceAntialias, nullptr, 17372, 0, 0, 4, 0, 4, 0, ""},   // "Antialias"
    {&RayTraceRecursion, nullptr, 17373, 0, 0, 16, 0, 16, 0, ""},   // "Recusion"
    {ScenePath, nullptr, 17374, 17, 0, 0, 0, 0, 0, ""},   // "Path"
    {SceneFile, nullptr, 17375, 18, 0, 0, 0, 0, 0, ""},   // "Filename"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RayTracePanel[] = R"panel(caption "Ray Trace"
    radiogroup 1059 "Direct Trace"
    radio 1060 "4x Antialias"
    radio 1061 "9x Antialias"
    radio 1062 "16x Antialias"
    radio 1063 "25x Antialias"
    edit 10102 "Recursion"
    edit 10103 "Trace Path"
    edit 10104 "Trace File"
    button 1034 "Browse"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RayTraceKeywords[] = {
    // keyword, count, runs, arguments
    {"RAYTRACE", 4, 1, {KwInt(0), KwInt(1), KwText(2), KwText(3)}},
};
extern const OpSpec RayTraceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RAY_TRACE, {"RTDLG", RayTracePanel}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {RayTraceSetup, nullptr, ApplyWholeImage, RayTraceOp, nullptr, nullptr, nullptr},
    {},
    RayTraceRows, RayTraceKeywords};
