// Default entries of the operation framework's hook table: what runs when nothing above the
// framework is installed. They do nothing and report that nothing was done.
#include "opframework/ophooks.h"

OpHookTable OpHooks;

static void Nothing(void) {}
static int No(void) { return 0; }
static int NotDone(void) { return 1; }
static void NoOutline(HostWindow, int32_t, int32_t) {}
// Without the area tools there is no selection: the drivers' mask selects everything.
static int NoMask(HostWindow, int32_t) { return 0; }
static int NoSplatter(int32_t) { return 0; }
static int NoBlob(int32_t, int32_t) { return 0; }
static int NoFilmStrip(ImageRecord*) { return 1; }
static void NoScript(const ImageRecord*) {}
static size_t NoPluginText(const void*) { return 0; }
static int NoTrendWrite(SafeFile*, const int32_t*, const char*) { return 0; }
static int NoTrendRead(const char*, int32_t*, const char* (*)(void*), void*) { return 1; }
static int NoTrendForget(const int32_t*) { return 1; }
static ImageRecord* NoImage(char*) { return nullptr; }
static int NoTimeLine(const char*) { return 1; }
static void NoProfile(int32_t) {}

void OpHooksReset(void)
{
    OpHooks.ShapeAbandon = Nothing;
    OpHooks.RectOutlineForget = Nothing;
    OpHooks.DrawOutline = NoOutline;
    OpHooks.MaskBeforeRun = NoMask;
    OpHooks.SplatterBegin = NoSplatter;
    OpHooks.SplatterBlob = NoBlob;
    OpHooks.SplatterEnd = NoSplatter;
    OpHooks.SampleColours = NotDone;
    OpHooks.GenerateSequence = NotDone;
    OpHooks.FilmStripTake = NoFilmStrip;
    OpHooks.ResizesInPlace = No;
    OpHooks.HistogramMapsColours = No;
    OpHooks.BuildColourMap = NotDone;
    OpHooks.IsFillOrGeneratorOp = No;
    OpHooks.RollScrollsWarps = No;
    OpHooks.ScriptForgetImage = NoScript;
    OpHooks.PluginTextSize = NoPluginText;
    OpHooks.TrendWrite = NoTrendWrite;
    OpHooks.TrendRead = NoTrendRead;
    OpHooks.TrendForget = NoTrendForget;
    OpHooks.LoadImage = NoImage;
    OpHooks.TimeLineRead = NoTimeLine;
    OpHooks.ProfileRead = NoProfile;
}

// The table is usable before anything calls OpHooksReset.
static struct OpHooksInit {
    OpHooksInit() { OpHooksReset(); }
} opHooksInit;
