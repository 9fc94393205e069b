// The program's entries in the core's hook table: a dying image leaves the layers and the
// current operation, loaded images are shown and created, and the settings, log and progress
// the core asks for.
#include "shell/programhooks.h"

#include <cstdarg>
#include <cstdio>

#include "animation/runkeep.h"
#include "areas/selection.h"
#include "core/hooks.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "layers/lifecycle.h"
#include "opframework/opstate.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/settings.h"

// A dying image leaves the current operation's state first (its roles pass to the first open
// image), then the run under way, then the area drawn on it, then its layered image.
static void ForgetImage(ImageRecord* image)
{
    OpStateForgetImage(image);
    UserRunForgetImage(image);
    SelectionForgetImage(image);
    LayerImageDestroyed(image);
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

void CoreHooksInstall(void)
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
