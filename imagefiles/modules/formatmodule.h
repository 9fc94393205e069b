// The calling contract of the external format modules ("ImageLoad" / "ImageSave"): the host
// callbacks each entry receives, in their fixed order, and the entry types. Shared by the
// modules themselves and by the program side that loads them for one call.
#pragma once
#include <cstdint>

#include "core/callconv.h"
#include "core/image.h"

typedef int(QVAPI* ModuleBeginProgressFn)(const char* title, int32_t total, int32_t granularity);
typedef int(QVAPI* ModuleStepProgressFn)(int32_t step);  // non-zero: the user asked to stop
typedef int(QVAPI* ModuleEndProgressFn)(void);
typedef ImageRecord*(QVAPI* ModuleCreateImageFn)(int32_t width, int32_t height, const char* label);
typedef void*(QVAPI* ModuleMemAllocFn)(uint32_t size, const char* name);
typedef int(QVAPI* ModuleMemFreeFn)(void* block);
typedef int(QVAPI* ModuleMessageFn)(int32_t n, int32_t unused, const char* detail);

// "ImageLoad"(path, frame window, instance, begin, begin abortable, step, end, create image,
// allocate, free, message) -> a locked image made through the create callback, or null.
typedef ImageRecord*(QVAPI* ImageLoadFn)(const char* path, void* frameWindow, void* instance,
                                         ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable,
                                         ModuleStepProgressFn step, ModuleEndProgressFn end,
                                         ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                         ModuleMemFreeFn release, ModuleMessageFn message);

// "ImageSave"(path, locked image, instance, frame window, option, begin, begin abortable, step,
// end, allocate, free, message) -> 0 saved. Note the instance before the frame window here.
// Option: JPEG quality 0..100, or the TIFF compression flag. For JPEG the image's HasAlpha
// carries the chroma flag: non-zero saves without chroma subsampling.
typedef int(QVAPI* ImageSaveFn)(const char* path, ImageRecord* image, void* instance, void* frameWindow,
                                int32_t option, ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable,
                                ModuleStepProgressFn step, ModuleEndProgressFn end, ModuleMemAllocFn alloc,
                                ModuleMemFreeFn release, ModuleMessageFn message);

// The callbacks as one record, so module code passes them around as a unit.
struct ModuleCallbacks {
    ModuleBeginProgressFn Begin;
    ModuleBeginProgressFn BeginAbortable;
    ModuleStepProgressFn Step;
    ModuleEndProgressFn End;
    ModuleCreateImageFn Create;     // null for ImageSave
    ModuleMemAllocFn Alloc;
    ModuleMemFreeFn Free;
    ModuleMessageFn Message;
};

// The module entry points under names of their own, so that all three modules can be linked
// into one native program; the DLL builds (QV_MODULE_DLL) export them as "ImageLoad"/"ImageSave".
ImageRecord* QVAPI JpegModuleLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                  ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                  ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                  ModuleMemFreeFn release, ModuleMessageFn message);
int QVAPI JpegModuleSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                         ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                         ModuleEndProgressFn end, ModuleMemAllocFn alloc, ModuleMemFreeFn release,
                         ModuleMessageFn message);
ImageRecord* QVAPI TiffModuleLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                  ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                  ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                  ModuleMemFreeFn release, ModuleMessageFn message);
int QVAPI TiffModuleSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                         ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                         ModuleEndProgressFn end, ModuleMemAllocFn alloc, ModuleMemFreeFn release,
                         ModuleMessageFn message);

// Messages the modules report through the message callback (the program's numbered texts).
enum {
    MODMSG_CANNOT_OPEN = 6,      // "Could not open the image file." (path)
    MODMSG_NO_MEMORY = 7,        // "Not enough memory for new image."
    MODMSG_WRONG_TYPE = 17,      // "Incorrect file type." (path)
    MODMSG_UNKNOWN_KIND = 18,    // "Image file type is not recognized." (the kind, then the path)
    MODMSG_BAD_HEADER = 24,      // "Could not get the file header." (path)
    MODMSG_TRUNCATED = 25,       // "File is truncated." (path)
    MODMSG_WRITE_FAILED = 26,    // "Problem writing file."
    MODMSG_NOT_TIFF = 36,        // "File is not a TIFF image." (path)
    MODMSG_CANNOT_CREATE = 37,   // "Could not create the new image file." (path)
    MODMSG_OVERRUN = 45,         // "Decompression over-run in file." (path)
    MODMSG_NO_SIZE = 80,         // "Could not find the image size from the file." (path)
    MODMSG_SAVE_STOPPED = 114    // the user stopped the save; the file is as it was (path)
};

// Native builds only (the modules linked in): enters the four entries in the module loader
// under "QVLDJPEG.DLL", "QVsvJPEG.dll" and "QVldTIFF.dll". ModuleLoaderReset calls it.
void FormatModulesLinkNative(void);
