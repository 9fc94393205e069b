// One call of a plug-in or importer module and what the host keeps for it: the memory the
// module asked for, the images lent to it and service 18's point set, all released when the
// outermost call returns (service 20 runs a nested call of the same module).
#include "scripting/plugins.h"

#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "imagefiles/moduleloader.h"
#include "services/progress.h"

static ListHeader* PluginMemList;    // "pmem_list": blocks a module got during the current call
static ListHeader* PluginLentList;   // "socket_list": images lent during the current call
void* PluginPendingPoints;
int32_t PluginCallDepth;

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

ImageRecord* PluginLendImage(ImageRecord* made)
{
    if (!made) return nullptr;
    if (!PluginLentList && ListCreate(&PluginLentList, "socket_list", nullptr, nullptr, 0)) {
        PluginLentList = nullptr;
        ImageDestroy(made);
        return nullptr;
    }
    ListNode* node = ListAppend(PluginLentList);
    if (!node) {
        ImageDestroy(made);
        return nullptr;
    }
    node->Data = (uintptr_t)made;
    return made;
}

int PluginReleaseLent(ImageRecord* image)
{
    if (!PluginLentList || !image) return 1;
    for (ListNode* node = PluginLentList->First; node; node = node->ln_succ)
        if (node->Data == (uintptr_t)image) {
            node->Data = 0;
            while (image->LockCount) ImageUnlock(image);
            ImageDestroy(image);
            return 0;
        }
    return 1;
}

static void PluginLentFreeAll(void)
{
    if (!PluginLentList) return;
    for (ListNode* node = PluginLentList->First; node; node = node->ln_succ) {
        ImageRecord* image = (ImageRecord*)node->Data;
        if (!image) continue;
        while (image->LockCount) ImageUnlock(image);
        ImageDestroy(image);
    }
    ListFree(PluginLentList);
    PluginLentList = nullptr;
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
    PluginCallDepth++;
    ((PluginLoadFn)entry)(ModuleFrameWindow, ModuleInstance, PluginBeginProgress, PluginBeginProgressAbortable,
                          PluginStepProgress, PluginEndProgress, PluginHostService, PluginMemAlloc, PluginMemFree,
                          MessageCallback, record);
    PluginCallDepth--;
    ModuleLoader.Close(module);
    // An inner call (service 20) leaves the outer call's images, memory and points alone.
    if (PluginCallDepth == 0) {
        PluginLentFreeAll();
        PluginMemFreeLeft();
        LabelFree(PluginPendingPoints);
        PluginPendingPoints = nullptr;
    }
    if (record->ErrorText[0]) {
        record->ErrorText[sizeof record->ErrorText - 1] = 0;
        Host.MessageBox(record->ErrorText, "Plug-in Error", HOSTICON_STOP);
        record->ErrorText[0] = 0;
    }
    return 0;
}
