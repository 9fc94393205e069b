// Calling plug-in and importer modules: each call loads the module, calls its "PluginLoad"
// entry with the host arguments and the record, unloads it, and cleans up after it (memory it
// left allocated, its error text).
#pragma once
#include <cstdint>

#include "core/callconv.h"
#include "imagefiles/modules/formatmodule.h"
#include "scripting/plugstruct.h"

struct PluginServiceRecord;

typedef int32_t(QVAPI* PluginHostServiceFn)(PluginServiceRecord* record);

// "PluginLoad"(frame window, instance, begin, begin abortable, step, end, host service,
// allocate, free, message, record); the result is ignored.
typedef int32_t(QVAPI* PluginLoadFn)(void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                     ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                     ModuleEndProgressFn end, PluginHostServiceFn service, ModuleMemAllocFn alloc,
                                     ModuleMemFreeFn release, ModuleMessageFn message, PlugStruct* record);

// 0 when the module was loaded and its entry called; 1 when it could not be loaded or exports
// neither "PluginLoad" nor "PLUGINLOAD" (nothing is shown).
int LoadPluginModule(PlugStruct* record, const char* path, uint32_t mode);

// The memory callbacks handed to modules: blocks are recorded for the call and whatever is
// left is freed when the call returns. Freeing an unknown block does nothing and gives 0.
void* QVAPI PluginMemAlloc(uint32_t size, const char* name);
int QVAPI PluginMemFree(void* block);

// The host's service entry for modules (its services come with the plug-in work).
int32_t QVAPI PluginHostService(PluginServiceRecord* record);
