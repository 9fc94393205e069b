// The entries the program hands the floors below the shell: the subsystems above each floor
// as that floor sees them.
#include "shell/programhooks.h"

#include <cstdarg>
#include <cstdio>

#include "animation/animhooks.h"
#include "animation/filmstore.h"
#include "areas/tracker.h"
#include "core/hooks.h"
#include "core/image.h"
#include "display/imagelist.h"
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
#include "opframework/opstate.h"
#include "catalogue/catalogue.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "plugins/fits/fits.h"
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

static void ForgetTrackPress(void)
{
    TrackButtonDown = 0;
}

static void LayerHooksInstall(void)
{
    LayerHooks.SaveLayeredAs = SaveElfFileAs;
    LayerHooks.ForgetTrackPress = ForgetTrackPress;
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
    ImageFileHooks.ImageSizeTaken = ResizeOpsTakeSize;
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
    AnimationHooks.PluginControlLabel = PluginControlLabel;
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
    ExecutionHooksInstall();
}
