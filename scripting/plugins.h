// Calling plug-in and importer modules: each call loads the module, calls its "PluginLoad"
// entry with the host arguments and the record, unloads it, and cleans up after it (memory it
// left allocated, its error text).
#pragma once
#include <cstdint>

#include "core/callconv.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/plugstruct.h"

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

struct ListHeader;
struct ImageRecord;

// One plug-ins menu item, a block "pifn".
struct PluginMenuEntry {
    char Name[32];        // as the module describes itself
    char FileName[260];
    char Folder[260];
};
static_assert(sizeof(PluginMenuEntry) == 552, "PluginMenuEntry is 552 bytes");

// PluginControlKind: what a slot of the Plugin panel holds.
enum PluginControlKind {
    PLUGKIND_COLOR = 1, PLUGKIND_INTEGER = 2, PLUGKIND_REAL = 3, PLUGKIND_STRING = 4, PLUGKIND_RADIO = 5,
    PLUGKIND_FUNCTION = 6, PLUGKIND_SWITCH = 7, PLUGKIND_SOURCE = 8, PLUGKIND_BRUSH = 9
};

// One slot of the panel: its control ids (the first the caption or the control itself; 0
// ends the list), kind, index within the kind and, for radio groups, the button count.
struct PluginControlSlot {
    uint32_t Ids[10];
    int32_t Kind;
    int32_t Index;
    int32_t Buttons;
};
enum { PLUGIN_USED_SLOTS = 67, PLUGIN_SLOT_IDS = 9 };
extern PluginControlSlot PluginSlotTable[PLUGIN_SLOTS];

extern ListHeader* PluginList;        // "plugin_list": PluginMenuEntry* per plug-ins menu item
extern int32_t PluginEntryCount;
extern PlugStruct MenuPlugStruct;     // the menu builder's own record
extern int32_t PluginCallDepth;       // module calls running (service 20 nests one)

// Hooks the Win32 panel and frame fill: redraw the flagged slots of an open Plugin panel, and
// put the list's names into the frame's menu (oldCount items were there). Null: nothing shown.
extern void (*PluginPanelRefreshHook)(void);
extern void (*PluginMenuItemsHook)(int32_t oldCount);

void PluginHostInit(void);
void PluginStructDefaults(void);
void PluginApplyRanges(void);
void PluginRememberSettings(void);
int PluginFindSettings(void);        // 1 when SavedPluginSettings holds a copy of the current record
void PluginRestoreSettings(void);
void PluginSaveSettings(void);
// The panel's "Select Plug-In" after the file dialog chose path: 0 chosen, 1 refused.
int PluginChooseFile(const char* path);
void PluginSelectByPath(const char* path);
int PluginMenuBuild(void);
void PluginMenuRun(int32_t entry);
void PluginListFree(void);
void PluginDialogRefresh(void);
// 1 when path names a module that answers the identification word (IdentAnswer cleared).
int PluginIdentify(PlugStruct* record, const char* path);

// Lent images of the current call (services 1 and 36): made, locked and kept in "socket_list"
// until the outermost call returns, or released early (service 16).
ImageRecord* PluginLendImage(ImageRecord* made);
int PluginReleaseLent(ImageRecord* image);
// Service 18's point set, freed when the outermost call returns.
extern void* PluginPendingPoints;

// Back to the start (tests): lists freed, records cleared.
void PluginHostReset(void);
// The lists forgotten, not freed: for tests that released all memory at once.
void PluginHostForget(void);

// The program's windows that services 13, 14, 15 and 53 open or update, filled by the Win32
// side; a null hook makes the service fail.
struct PluginUiHooks {
    void (*EditPalette)(PaletteRecord* palette);
    void (*EditProfile)(int16_t* profile, const char* title);
    // The text editor on folder + name (name empty: a new text); 0 when it ran without error,
    // folder and name then hold where it ended (size bytes each).
    int (*EditText)(char* folder, char* name, int32_t size);
    void (*TransferModeChanged)(void);   // the menu's check mark follows PixelTransferMode
};
extern PluginUiHooks PluginUi;

extern uint32_t PluginSavedGroup;  // allocation group of the saved plug-in records
