// The entries the program hands the floors below the shell: the subsystems above each floor
// as that floor sees them.
#include "shell/programhooks.h"

#include <cstdarg>
#include <cstdio>

#include "animation/animhost.h"
#include "animation/filmstore.h"
#include "animation/sequencestate.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "areas/tracker.h"
#include "core/hooks.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "imagefiles/loadimage.h"
#include "layers/lifecycle.h"
#include "opframework/ophooks.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/lookupfill.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scripting/plugstruct.h"
#include "scripting/scriptops.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/settings.h"

// A destroyed image that was one of the current operation's images gives way to the first
// open image, or to none.
static void ReplaceCurrent(ImageRecord** ref, ImageRecord* image)
{
    if (*ref != image) return;
    *ref = ImageCount != 0 && ImageList ? ImageList[0] : nullptr;
}

static void ForgetImage(ImageRecord* image)
{
    LayerImageDestroyed(image);
    ReplaceCurrent(&SourceImage, image);
    ReplaceCurrent(&BrushImage, image);
    ReplaceCurrent(&ActionImage, image);
}

static int ShowInView(ImageRecord* image)
{
    return ImageAddAndView(image, 1);
}

static ImageRecord* CreateForLoader(int32_t width, int32_t height, const char* label)
{
    return LoaderCreateImage(width, height, label, 0);
}

static int32_t SettingValue(int id)
{
    switch (id) {
    case CORESET_SAVE_COMPRESS: return SaveCompress;
    case CORESET_JPEG_QUALITY: return JPEGQuality;
    case CORESET_THUMBING: return Thumbing;
    default: return CoreSettingDefault(id);
    }
}

static int LogIsOpen(void)
{
    return LogFile != nullptr;
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 0)))
#endif
static void LogWrite(const char* format, va_list args)
{
    if (LogFile) vfprintf(LogFile, format, args);
}

static int ActionImageOpaque(void)
{
    return ActionImage && !ActionImage->HasAlpha;
}

static void CoreHooksInstall(void)
{
    CoreHooks.ImageDestroyed = ForgetImage;
    CoreHooks.ShowImage = ShowInView;
    CoreHooks.CreateImage = CreateForLoader;
    CoreHooks.Setting = SettingValue;
    CoreHooks.LogIsOpen = LogIsOpen;
    CoreHooks.LogV = LogWrite;
    CoreHooks.ProgressBegin = LoaderProgressBegin;
    CoreHooks.ProgressStep = LoaderProgressStep;
    CoreHooks.ProgressEnd = EndProgress;
    CoreHooks.TargetIsOpaque = ActionImageOpaque;
}

// ---- The operation framework's entries ----

enum {
    OP_ASTERIZE = 3111,
    OP_ANNULAR = 3112,
    OP_ENLARGE = 3173,
    OP_REDUCE = 3174,
    OP_SPERCENT = 3242,
    OP_SPIXEL = 3243
};

static void ShapeAbandon(void)
{
    ShapeIdle = 1;
    ShapeView = nullptr;
}

static void RectOutlineForget(void)
{
    AreaRectOutlineShown = 0;
}

static int SampleColours(void)
{
    if (KeyMode == 2) return SampleColorSpace(KeySampleMode);
    return SampleSelectionColors();
}

// Mode 0 appends at the end; mode 1 stores at the time line's current frame (from 1).
static int FilmStripTake(ImageRecord* image)
{
    int32_t slot = -1;
    if (FilmScrolling == 0 && FilmShiftFramesLeft() == 0) slot = TimeLineModel.FrameCount - 1;
    if (FilmScrolling == 1) slot = TimeLineModel.CurrentFrame - 1;
    if (slot < 0 || StoreFilmFrame(image, FilmFrames, slot) != 0) return 1;
    FilmDirtyFrame = FilmCurrentFrame = slot;
    FilmNeedsRender = 1;
    return 0;
}

static int ResizesInPlace(void)
{
    return (CurrentOpId == OP_ENLARGE && EnlPlace) || (CurrentOpId == OP_REDUCE && RedPlace) ||
           (CurrentOpId == OP_SPIXEL && SPixelInPlace) || (CurrentOpId == OP_SPERCENT && SPercentInPlace);
}

static int HistogramMapsColours(void)
{
    return !HistogramGather;
}

static int BuildColourMap(void)
{
    return BuildLookupTables(LOOKUP_COLOR_MAP, 0);
}

static int RollScrollsWarps(void)
{
    return RollScrollWarps;
}

static size_t PluginTextSize(const void* text)
{
    return text == CurrentPlugStruct.Str1 || text == CurrentPlugStruct.Str2 ? PLUGIN_STRING_SIZE : 0;
}

static int TrendWrite(SafeFile* file, const int32_t* variable, const char* key)
{
    return TrendTable ? TrendWriteProjectLine(file, variable, key) : 0;
}

static int TrendRead(const char* header, int32_t* variable, const char* (*nextLine)(void*), void* context)
{
    if (TrendReadProjectLines(header, variable, nextLine, context)) return 1;
    if (TrendRecord* trend = TrendFindForVariable(variable)) AnimHost.TrendWindowRepaint(trend);
    return 0;
}

static void ProfileRead(int32_t opId)
{
    if (opId == OP_ASTERIZE) AsterizeProfileInit();
    if (opId == OP_ANNULAR) AnnularProfileInit();
}

static void OpHooksInstall(void)
{
    OpHooks.ShapeAbandon = ShapeAbandon;
    OpHooks.RectOutlineForget = RectOutlineForget;
    OpHooks.DrawOutline = DrawSelectionOutline;
    OpHooks.MaskBeforeRun = ApplySelectionMask;
    OpHooks.SplatterBegin = SplatterBegin;
    OpHooks.SplatterBlob = SplatterBlob;
    OpHooks.SplatterEnd = SplatterEnd;
    OpHooks.SampleColours = SampleColours;
    OpHooks.GenerateSequence = TimeLineGenerate;
    OpHooks.FilmStripTake = FilmStripTake;
    OpHooks.ResizesInPlace = ResizesInPlace;
    OpHooks.HistogramMapsColours = HistogramMapsColours;
    OpHooks.BuildColourMap = BuildColourMap;
    OpHooks.IsFillOrGeneratorOp = IsFillOrGeneratorOp;
    OpHooks.RollScrollsWarps = RollScrollsWarps;
    OpHooks.ScriptForgetImage = ScriptForgetImage;
    OpHooks.PluginTextSize = PluginTextSize;
    OpHooks.TrendWrite = TrendWrite;
    OpHooks.TrendRead = TrendRead;
    OpHooks.TrendForget = TrendDelete;
    OpHooks.LoadImage = LoadImageFile;
    OpHooks.TimeLineRead = TimeLineRead;
    OpHooks.ProfileRead = ProfileRead;
}

void ProgramHooksInstall(void)
{
    CoreHooksInstall();
    OpHooksInstall();
}
