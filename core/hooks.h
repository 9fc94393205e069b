// The core's way up: where core code must reach a subsystem built on it (the log, a
// setting, progress, the loaders' image creation, views and layers), it calls through this
// table. The program fills it at start-up; until then, and in anything that links the core
// alone, the quiet defaults below run.
#pragma once
#include <cstdarg>
#include <cstdint>

struct ImageRecord;

// Settings whose current values the core reads.
enum CoreSettingId {
    CORESET_SAVE_COMPRESS = 0,   // "SaveCompress", copied into new images
    CORESET_JPEG_QUALITY,        // "JPEGQuality", copied into new images
    CORESET_THUMBING,            // "Thumbing": messages of external modules only beep
    CORESET_REDUCE_LENS,         // "Reduce = Lens": shrinking both sides decimates (else bilinear)
    CORESET_COUNT
};

struct CoreHookTable {
    // The image is about to be freed: whatever holds it (layers, the current operation's
    // images) lets go of it.
    void (*ImageDestroyed)(ImageRecord* image);
    // Enters the image in the image list and opens a view of it; 0 when it was shown.
    int (*ShowImage)(ImageRecord* image);
    // A new unlocked image for a reader or the resampler, or null.
    ImageRecord* (*CreateImage)(int32_t width, int32_t height, const char* label);
    int32_t (*Setting)(int id);
    // Non-zero while the log file is open; LogV writes a formatted piece of it.
    int (*LogIsOpen)(void);
    void (*LogV)(const char* format, va_list args);
    // Progress of long work, paired as the program's own BeginProgress and EndProgress.
    int (*ProgressBegin)(const char* title, int32_t total, int32_t granularity);
    int (*ProgressStep)(int32_t step);
    int (*ProgressEnd)(void);
    // Non-zero when the image the current operation changes has no alpha: combines then
    // take the dest pixel as opaque.
    int (*TargetIsOpaque)(void);
};

extern CoreHookTable CoreHooks;

// Back to the defaults: nothing is told, images are created plainly, settings have their
// default values, no log, no progress.
void CoreHooksReset(void);

// The default value of each setting, as a fresh settings file gives it.
int32_t CoreSettingDefault(int id);

// Writes to the log while it is open; nothing otherwise.
void CoreLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
