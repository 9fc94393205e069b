// Default entries of the core's hook table: what runs when nothing above the core is
// linked or installed (the core's own tests, modules that link only the core).
#include "core/hooks.h"

#include "core/image.h"

CoreHookTable CoreHooks;

int32_t CoreSettingDefault(int id)
{
    switch (id) {
    case CORESET_SAVE_COMPRESS: return 1;
    case CORESET_JPEG_QUALITY: return 75;
    case CORESET_REDUCE_LENS: return 1;
    default: return 0;
    }
}

static void NothingHolds(ImageRecord*) {}

// Without views an image cannot be shown; the caller keeps it.
static int NoView(ImageRecord*)
{
    return 1;
}

static ImageRecord* PlainCreate(int32_t width, int32_t height, const char* label)
{
    return ImageCreate(width, height, label);
}

static int NoLog(void)
{
    return 0;
}

static void NoLogWrite(const char*, va_list) {}

static int NoProgressBegin(const char*, int32_t, int32_t)
{
    return 0;
}

static int NoProgressStep(int32_t)
{
    return 0;
}

static int NoProgressEnd(void)
{
    return 0;
}

// With no operation running the dest's alpha is taken as it is.
static int NoTarget(void)
{
    return 0;
}

void CoreHooksReset(void)
{
    CoreHooks.ImageDestroyed = NothingHolds;
    CoreHooks.ShowImage = NoView;
    CoreHooks.CreateImage = PlainCreate;
    CoreHooks.Setting = CoreSettingDefault;
    CoreHooks.LogIsOpen = NoLog;
    CoreHooks.LogV = NoLogWrite;
    CoreHooks.ProgressBegin = NoProgressBegin;
    CoreHooks.ProgressStep = NoProgressStep;
    CoreHooks.ProgressEnd = NoProgressEnd;
    CoreHooks.TargetIsOpaque = NoTarget;
}

void CoreLog(const char* format, ...)
{
    if (!CoreHooks.LogIsOpen()) return;
    va_list args;
    va_start(args, format);
    CoreHooks.LogV(format, args);
    va_end(args);
}

// The table is usable before anything calls CoreHooksReset.
static struct CoreHooksInit {
    CoreHooksInit() { CoreHooksReset(); }
} coreHooksInit;
