// The program's entries in the operation framework's hook table: the area tools' mask step,
// splatter and sampling, the time line's generation and the filmstrip, the colour and geometry
// operations the driver asks about, the scripts' images and what the settings files read.
#include "shell/programhooks.h"

#include "animation/animhost.h"
#include "animation/animsettings.h"
#include "animation/filmstore.h"
#include "animation/generation.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "areas/areasettings.h"
#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "areas/splatter.h"
#include "areas/tracker.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/plugstruct.h"
#include "opframework/ophooks.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/lookupfill.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "ops/operationsettings.h"
#include "scripting/scriptops.h"
#include "services/filmstate.h"
#include "services/opids.h"

// Fills the OpHooks table with function pointers, through which the operation framework reaches
// the area tools, film, trends and scripts. The small static functions adapt what cannot be
// entered directly: they read a flag at the time of the call, choose between two functions or
// supply fixed arguments. OpHooksInstall has to run before the framework relies on these entries.
static void ShapeAbandon(void)
{
    ShapeIdle = 1;
    ShapeView = nullptr;
}

static void RectOutlineForget(void)
{
    AreaRectOutlineShown = 0;
}

// KeyMode 2 samples by KeySampleMode; every other mode samples the selection.
static int SampleColours(void)
{
    if (KeyMode == 2) return SampleColorSpace(KeySampleMode);
    return SampleSelectionColors();
}

// Mode 0 appends at the end; mode 1 stores at the time line's current frame (from 1).
static int FilmStripTake(ImageRecord* image)
{
    // Stays -1, which refuses the image, unless a mode below picks a slot.
    int32_t slot = -1;
    // FilmShiftFramesLeft is called in mode 0 only, and only its 0 makes the last slot the target:
    // with 10 frames, slot 9.
    if (FilmScrolling == 0 && FilmShiftFramesLeft() == 0) slot = TimeLineModel.FrameCount - 1;
    if (FilmScrolling == 1) slot = TimeLineModel.CurrentFrame - 1;
    // An empty time line gives slot -1 and is refused before anything is stored. When the store
    // fails, the current frame, the dirty frame and the render flag keep their values.
    if (slot < 0 || StoreFilmFrame(image, FilmFrames, slot) != 0) return 1;
    FilmDirtyFrame = FilmCurrentFrame = slot;
    FilmNeedsRender = 1;
    return 0;
}

// Each flag counts only while its own operation is current, so one left set for another operation
// has no effect.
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

// A function and not a stored value, so the framework sees the flag as it stands at each call.
static int RollScrollsWarps(void)
{
    return RollScrollWarps;
}

static size_t PluginTextSize(const void* text)
{
    // Compares addresses, not characters: a copy of the text, or a pointer into the middle of
    // either buffer, gives 0.
    return text == CurrentPlugStruct.Str1 || text == CurrentPlugStruct.Str2 ? PLUGIN_STRING_SIZE : 0;
}

static int TrendWrite(SafeFile* file, const int32_t* variable, const char* key)
{
    // Without a trend table nothing is written and the result is 0.
    return TrendTable ? TrendWriteProjectLine(file, variable, key) : 0;
}

static int TrendRead(const char* header, int32_t* variable, const char* (*nextLine)(void*), void* context)
{
    if (TrendReadProjectLines(header, variable, nextLine, context)) return 1;
    // Repaints only when the variable has a trend after the read; having none still returns 0.
    if (TrendRecord* trend = TrendFindForVariable(variable)) AnimHost.TrendWindowRepaint(trend);
    return 0;
}

// Operations other than these two need nothing done here.
static void ProfileRead(int32_t opId)
{
    if (opId == OP_ASTERIZE) AsterizeProfileInit();
    if (opId == OP_ANNULAR) AnnularProfileInit();
}

// Only stores pointers, so a second call writes the same entries again. A function whose signature
// already fits its hook is entered without an adapter.
void OpHooksInstall(void)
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
