// The FITS importer module (qvfits.lvp): an importer of the plug-in protocol that reads the
// first plane of a FITS primary array as a grey image. Built as its own DLL exporting
// "PluginLoad"; native builds link the entry into the program under the module's file name.
#pragma once
#include <cstdint>

#include "scripting/plugins.h"

#define FITS_MODULE_FILE "qvfits.lvp"

enum {
    FITS_BLOCK = 2880,      // header and data blocks
    FITS_CARD = 80,
    FITS_CARDS_PER_BLOCK = 36,
    FITS_DEVKEY = 0x01000001
};

// The module's entry under a name of its own; the DLL exports it as "PluginLoad".
int32_t QVAPI FitsPluginLoad(void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                             ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step, ModuleEndProgressFn end,
                             PluginHostServiceFn service, ModuleMemAllocFn alloc, ModuleMemFreeFn release,
                             ModuleMessageFn message, PlugStruct* record);

// The module's file reads, a seam so that tests and the fuzz target can feed it from memory.
struct FitsFileTable {
    void* (*Open)(const char* path);                                // null: cannot be opened
    uint32_t (*Read)(void* file, void* buffer, uint32_t size);       // bytes read
    void (*Close)(void* file);
};
extern FitsFileTable FitsFile;
void FitsFileReset(void);   // stdio

// The integer value of a header card as the module reads it (columns 10..30, 1-based).
int64_t FitsCardValue(const char* card);
