// One call of a plug-in or importer module, its memory bookkeeping and the image handles
// and addresses written into the PlugStruct.
#include "scripting/plugins.h"

#include <cstring>

#include "core/host.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "imagefiles/moduleloader.h"
#include "shell/progress.h"

static ListHeader* PluginMemList;   // "pmem_list": blocks a module got during the current call

uintptr_t ImageToPluginHandle(const void* image)
{
    return ~(uintptr_t)image;
}

void PlugSetImage(PlugStruct* plug, int slot, uintptr_t handle, void* pixels, int32_t width, int32_t height)
{
    PluginImageDescriptor* d = &plug->Image[slot];
    d->Handle = 0;
    d->Pixels = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    d->Handle = (uint32_t)handle;
    d->Pixels = (uint32_t)(uintptr_t)pixels;
#endif
    plug->Tail.ImageHandle[slot] = handle;
    plug->Tail.ImagePixels[slot] = (uint64_t)(uintptr_t)pixels;
    d->Width = width;
    d->Height = height;
}

void* QVAPI PluginMemAlloc(uint32_t size, const char* name)
{
    if (!PluginMemList && ListCreate(&PluginMemList, "pmem_list", nullptr, nullptr, 0)) return nullptr;
    ListNode* node = ListAppend(PluginMemList);
    if (!node) return nullptr;
    void* block = MemAlloc(size, name ? name : "plug");
    node->Data = (uintptr_t)block;
    return block;
}

int QVAPI PluginMemFree(void* block)
{
    if (!PluginMemList || !block) return 0;
    for (ListNode* node = PluginMemList->First; node; node = node->ln_succ)
        if (node->Data == (uintptr_t)block) {
            node->Data = 0;
            return MemFree(block);
        }
    return 0;
}

static void PluginMemFreeLeft(void)
{
    if (!PluginMemList) return;
    for (ListNode* node = PluginMemList->First; node; node = node->ln_succ)
        if (node->Data) MemFree((void*)node->Data);
    ListFree(PluginMemList);
    PluginMemList = nullptr;
}

int LoadPluginModule(PlugStruct* record, const char* path, uint32_t mode)
{
    record->Mode = mode;
    record->Size = PLUGSTRUCT_DOCUMENTED_SIZE;
    void* module = ModuleLoader.Open(path);
    if (!module) return 1;
    ModuleProc entry = ModuleLoader.Entry(module, "PluginLoad");
    if (!entry) entry = ModuleLoader.Entry(module, "PLUGINLOAD");
    if (!entry) {
        ModuleLoader.Close(module);
        return 1;
    }
    ((PluginLoadFn)entry)(ModuleFrameWindow, ModuleInstance, PluginBeginProgress, PluginBeginProgressAbortable,
                          PluginStepProgress, PluginEndProgress, PluginHostService, PluginMemAlloc, PluginMemFree,
                          MessageCallback, record);
    ModuleLoader.Close(module);
    PluginMemFreeLeft();
    if (record->ErrorText[0]) {
        record->ErrorText[sizeof record->ErrorText - 1] = 0;
        Host.MessageBox(record->ErrorText, "Plug-in Error", HOSTICON_STOP);
        record->ErrorText[0] = 0;
    }
    return 0;
}
