// The entries the program hands the floors below the shell: the subsystems above each floor
// as that floor sees them.
#include "shell/programhooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "animation/animhooks.h"
#include "animation/filmstore.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "core/hooks.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "execution/execute.h"
#include "imagefiles/elf.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "layers/layerhooks.h"
#include "layers/lifecycle.h"
#include "opframework/ophooks.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "catalogue/catalogue.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/opshooks.h"
#include "plugins/fits/fits.h"
#include "scene3d/scenenumber.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/serviceshooks.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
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
    case CORESET_REDUCE_LENS: return PreferenceTable[PREF_REDUCE_LENS].Value;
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

// The Blur operation for the layer effects' diffusion, at their amount and with the user's
// Blur setting put back.
static int BlurSetupAt(ImageRecord* image, int32_t viewIndex, int32_t amount)
{
    int32_t kept = BlurRadius;
    BlurRadius = amount;
    int rc = BlurSetup(image, viewIndex);
    BlurRadius = kept;
    return rc;
}

static void ForgetTrackPress(void)
{
    TrackButtonDown = 0;
}

static void LayerHooksInstall(void)
{
    LayerHooks.BlurSetup = BlurSetupAt;
    LayerHooks.BlurWorker = BlurWorker;
    LayerHooks.SaveLayeredAs = SaveElfFileAs;
    LayerHooks.ForgetTrackPress = ForgetTrackPress;
}

// A thumbnail turned through the Turn 90 operation. The worker reads the whole run state:
// set the Entire mode, the whole image as box and region, its midpoint as centre, and put
// the user's back afterwards.
static void TurnWithTurn90(ImageRecord* image, int32_t quarterTurns)
{
    if (ImageLock(image)) return;
    uint32_t count = (uint32_t)image->Width * (uint32_t)image->Height;
    uint8_t* mask = (uint8_t*)MemAlloc(count, "thmask");
    ImageRecord* action = ActionImage;
    const int16_t mode = AreaToolMode;
    const int32_t steps = Turn90Mode;
    const OpRegionRect region = OpRegion;
    int32_t box[4], centre[2];
    memcpy(box, SelectionBox, sizeof box);
    memcpy(centre, SelectionCentre, sizeof centre);
    ActionImage = image;
    AreaToolMode = AREA_ENTIRE;
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    SelectionBox[0] = SelectionBox[1] = 0;
    SelectionBox[2] = image->Width - 1;
    SelectionBox[3] = image->Height - 1;
    SelectionCentre[0] = (image->Width - 1) / 2;
    SelectionCentre[1] = (image->Height - 1) / 2;
    if (mask && CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image) == 0) {
        memset(mask, 255, count);
        Turn90Mode = quarterTurns;
        Turn90Op(image->Pixels, mask);
        UndoDropNewest(image);
    }
    ActionImage = action;
    AreaToolMode = mode;
    Turn90Mode = steps;
    OpRegion = region;
    memcpy(SelectionBox, box, sizeof box);
    memcpy(SelectionCentre, centre, sizeof centre);
    if (mask) MemFree(mask);
    ImageUnlock(image);
}

#if defined(QV_LINKED_FORMAT_MODULES)
// Native builds link the FITS importer in: the loader finds it under its module's file name.
static void LinkFitsImporter(void)
{
    ModuleLinkEntry(FITS_MODULE_FILE, "PluginLoad", (ModuleProc)FitsPluginLoad);
}
#endif

static void ImageFileHooksInstall(void)
{
    ImageFileHooks.CallPlugin = LoadPluginModule;
    ImageFileHooks.TakeLoadedSize = ResizeOpsTakeSize;
    ImageFileHooks.TurnImage = TurnWithTurn90;
    ImageFileHooks.ForgetTrackPress = ForgetTrackPress;
    ImageFileHooks.InstallFilm = FilmInstallFrames;
#if defined(QV_LINKED_FORMAT_MODULES)
    // The loader's table was made before start-up without it; later resets enter it again.
    if (ModuleLinkExtra != LinkFitsImporter) {
        ModuleLinkExtra = LinkFitsImporter;
        LinkFitsImporter();
    }
#endif
}

static int32_t OpenViews(void)
{
    return ViewCount;
}

static void ServicesHooksInstall(void)
{
    ServicesHooks.ViewCount = OpenViews;
}

static void AnimationHooksInstall(void)
{
    AnimationHooks.BuildPalette = BuildPaletteWith;
    AnimationHooks.PluginControlLabel = PluginControlLabel;
}

static void OpsHooksInstall(void)
{
    OpsHooks.SceneNumber = SceneParseNumber;
}

void ProgramHooksInstall(void)
{
    CoreHooksInstall();
    CatalogueInstall();
    LayerHooksInstall();
    ImageFileHooksInstall();
    ServicesHooksInstall();
    DisplayHooksInstall();
    AreaHooksInstall();
    OpHooks.ForgetImage = ScriptForgetImage;
    AnimationHooksInstall();
    OpsHooksInstall();
    ExecutionHooksInstall();
}
