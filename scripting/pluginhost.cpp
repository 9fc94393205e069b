// The host side of plug-in operations: the Plugin operation's current record and its
// defaults, the saved copy of every plug-in's record, the three ways to choose a plug-in
// (panel file, menu entry, script), the plug-ins menu list, the operation's setup and worker.
#include <cstdio>
#include <cstring>

#include "animation/trends.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/text.h"
#include "imagefiles/moduleloader.h"
#include "opframework/opstate.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/inifile.h"
#include "services/opids.h"

// Keeps one plug-in current by calling its module in different modes on a shared record,
// CurrentPlugStruct, whose values the operation's parameter rows point into. A choice goes through
// identify, describe, then either a copy of the values saved earlier or the Dirty mark that asks
// for initialising. Saved copies are matched on the identity that describing writes, so a lookup
// has meaning only after a describe call. Ranges in the record take effect once they are pushed to
// the operation table and the trends. The menu scan describes modules into a record of its own, so
// building the list leaves the current plug-in alone.
PlugStruct MenuPlugStruct;
// Each node's Data owns a PluginMenuEntry from MemAlloc, which PluginListFree releases before the
// list itself.
ListHeader* PluginList;
int32_t PluginEntryCount;
uint32_t PluginSavedGroup;
char PluginOpName[32];
PluginControlSlot PluginSlotTable[PLUGIN_SLOTS];
void (*PluginPanelRefreshHook)(void);
void (*PluginMenuItemsHook)(int32_t oldCount);

// The integers are the parameters that carry ranges here, so this count must fit CMin, CMax, AMin
// and AMax as well as the rows from PluginRangeRow on.
enum { PLUGIN_INTEGERS = 8 };

// The Plugin panel's controls, slot by slot: ids, kind, index, radio buttons.
static const PluginControlSlot DefaultSlots[PLUGIN_USED_SLOTS] = {
    // ids                                                         kind               index buttons
    {{8732, 10102, 1074, 1034}, PLUGKIND_COLOR, 0, 0},
    {{1115, 10103, 6601, 1035}, PLUGKIND_COLOR, 1, 0},
    {{1116, 10104, 6603, 1036}, PLUGKIND_COLOR, 2, 0},
    {{1117, 10105, 6604, 1037}, PLUGKIND_COLOR, 3, 0},
    {{6500, 6502}, PLUGKIND_SOURCE, 0, 0},
    {{6501, 6503}, PLUGKIND_BRUSH, 0, 0},
    {{1118, 10106, 1049}, PLUGKIND_INTEGER, 0, 0},
    {{1119, 10107, 1050}, PLUGKIND_INTEGER, 1, 0},
    {{1120, 10108, 1051}, PLUGKIND_INTEGER, 2, 0},
    {{1121, 10109, 1052}, PLUGKIND_INTEGER, 3, 0},
    {{1122, 1076, 1053}, PLUGKIND_INTEGER, 4, 0},
    {{1123, 1077, 1054}, PLUGKIND_INTEGER, 5, 0},
    {{1124, 10110, 1055}, PLUGKIND_INTEGER, 6, 0},
    {{1125, 10111, 1056}, PLUGKIND_INTEGER, 7, 0},
    {{1126, 10112}, PLUGKIND_REAL, 0, 0},
    {{1127, 1078}, PLUGKIND_REAL, 1, 0},
    {{1128, 1079}, PLUGKIND_REAL, 2, 0},
    {{1129, 10118}, PLUGKIND_REAL, 3, 0},
    {{1130, 10119}, PLUGKIND_REAL, 4, 0},
    {{1131, 1082}, PLUGKIND_REAL, 5, 0},
    {{1132, 1083}, PLUGKIND_REAL, 6, 0},
    {{1133, 10120}, PLUGKIND_REAL, 7, 0},
    {{1047}, PLUGKIND_SWITCH, 0, 0},
    {{1067}, PLUGKIND_SWITCH, 1, 0},
    {{1068}, PLUGKIND_SWITCH, 2, 0},
    {{1048}, PLUGKIND_SWITCH, 3, 0},
    {{1069}, PLUGKIND_SWITCH, 4, 0},
    {{1060}, PLUGKIND_SWITCH, 5, 0},
    {{1061}, PLUGKIND_SWITCH, 6, 0},
    {{1062}, PLUGKIND_SWITCH, 7, 0},
    {{1134, 1059, 1063, 1064, 1065, 1066, 1070, 1071, 1072}, PLUGKIND_RADIO, 0, 8},
    {{1135, 1073, 1075, 1080, 1081}, PLUGKIND_RADIO, 1, 4},
    {{1136, 1084, 1085, 1086, 1087}, PLUGKIND_RADIO, 2, 4},
    {{1138, 1090, 1091}, PLUGKIND_RADIO, 3, 2},
    {{1140, 1094, 1095}, PLUGKIND_RADIO, 4, 2},
    {{1141, 10121}, PLUGKIND_STRING, 0, 0},
    {{1142, 10122}, PLUGKIND_STRING, 1, 0},
    {{1039}, PLUGKIND_FUNCTION, 0, 0},
    {{1058}, PLUGKIND_FUNCTION, 1, 0},
    {{1088}, PLUGKIND_FUNCTION, 2, 0},
    {{1089}, PLUGKIND_FUNCTION, 3, 0},
    {{1092}, PLUGKIND_FUNCTION, 4, 0},
    {{1137}, PLUGKIND_FUNCTION, 5, 0},
    {{1093}, PLUGKIND_FUNCTION, 6, 0},
    {{1096}, PLUGKIND_FUNCTION, 7, 0},
    {{1097}, PLUGKIND_FUNCTION, 8, 0},
    {{1098}, PLUGKIND_FUNCTION, 9, 0},
    {{1099}, PLUGKIND_FUNCTION, 10, 0},
    {{1139}, PLUGKIND_FUNCTION, 11, 0},
    {{1100}, PLUGKIND_FUNCTION, 12, 0},
    {{1101}, PLUGKIND_FUNCTION, 13, 0},
    {{1102}, PLUGKIND_FUNCTION, 14, 0},
    {{1103}, PLUGKIND_FUNCTION, 15, 0},
    {{1104}, PLUGKIND_FUNCTION, 16, 0},
    {{1144}, PLUGKIND_FUNCTION, 17, 0},
    {{1105}, PLUGKIND_FUNCTION, 18, 0},
    {{1106}, PLUGKIND_FUNCTION, 19, 0},
    {{1107}, PLUGKIND_FUNCTION, 20, 0},
    {{1108}, PLUGKIND_FUNCTION, 21, 0},
    {{1109}, PLUGKIND_FUNCTION, 22, 0},
    {{1145}, PLUGKIND_FUNCTION, 23, 0},
    {{1110}, PLUGKIND_FUNCTION, 24, 0},
    {{1111}, PLUGKIND_FUNCTION, 25, 0},
    {{1112}, PLUGKIND_FUNCTION, 26, 0},
    {{1113}, PLUGKIND_FUNCTION, 27, 0},
    {{1114}, PLUGKIND_FUNCTION, 28, 0},
    {{1146}, PLUGKIND_FUNCTION, 29, 0},
};

// Does nothing when the list exists, so a repeated call keeps the saved copies. If the list can't
// be made the pointer stays null, and the find, restore and save functions then quietly do
// nothing.
void PluginHostInit(void)
{
    if (PluginSettingsList) return;
    if (ListCreate(&PluginSettingsList, "socket_list", nullptr, nullptr, 0)) {
        PluginSettingsList = nullptr;
        return;
    }
    PluginSavedGroup = PluginSettingsList->Group;
}

// Pushes the record's integer ranges to where the rest of the program reads them. It must run
// again after anything replaces CMin to AMax in the record, as defaults and a restore do. Before
// the operation is registered it returns without effect, which is why RegisterPluginOp calls it
// once more.
void PluginApplyRanges(void)
{
    PlugStruct* p = &CurrentPlugStruct;
    if (!OpTable || PluginOpIndex < 0 || PluginOpIndex >= OpCount) return;
    OperationDescriptor* op = &OpTable[PluginOpIndex];
    for (int32_t i = 0; i < PLUGIN_INTEGERS; i++) {
        // With PluginRangeRow at 4, as RegisterPluginOp sets it, integer 2 lands on row 6, the row
        // whose value is Longs[2].
        int32_t row = PluginRangeRow + i;
        op->ParamMin[row] = p->CMin[i];
        op->ParamMax[row] = p->CMax[i];
        op->ParamEntryMin[row] = p->AMin[i];
        op->ParamEntryMax[row] = p->AMax[i];
        for (int32_t t = 0; t < TrendCount; t++) {
            TrendRecord* trend = TrendTable[t];
            // Trends are matched by the row's parameter id, and the first match ends the search.
            // TrendTable may have empty entries.
            if (!trend || trend->ParamId != (uint32_t)op->ParamId[row]) continue;
            // A trend's range must be a real one.
            if (p->AMax[i] > p->AMin[i]) {
                trend->Lower = p->AMin[i];
                trend->Upper = p->AMax[i];
            }
            break;
        }
    }
}

// Puts the slot table, labels, ranges, name and palettes back to their starting state. The
// parameter values themselves (colours, integers, reals, switches) are not touched, so they carry
// over until a restore or the module changes them.
void PluginStructDefaults(void)
{
    PlugStruct* p = &CurrentPlugStruct;
    memset(PluginSlotTable, 0, sizeof PluginSlotTable);
    // The default table fills only the first PLUGIN_USED_SLOTS entries. The zeroed rest gets its
    // kind here, before the copy overwrites the front.
    for (int32_t s = 0; s < PLUGIN_SLOTS; s++) PluginSlotTable[s].Kind = PLUGKIND_FUNCTION;
    memcpy(PluginSlotTable, DefaultSlots, sizeof DefaultSlots);
    memset(p->ControlEnabled, 0, sizeof p->ControlEnabled);
    memset(p->ControlLabel, 0, sizeof p->ControlLabel);
    p->Size = PLUGSTRUCT_DOCUMENTED_SIZE;
    for (int32_t i = 0; i < PLUGIN_INTEGERS; i++) {
        p->CMin[i] = -5;
        p->CMax[i] = 5;
        p->AMin[i] = -10;
        p->AMax[i] = 10;
    }
    PluginApplyRanges();
    memset(p->Name, 0, sizeof p->Name);
    snprintf(p->Name, sizeof p->Name, "No Plugin Selected");
    for (PaletteRecord& palette : p->Palette) {
        // A grey ramp: entry 37 becomes red 37, green 37, blue 37.
        for (int32_t i = 0; i < 256; i++) palette.Red[i] = palette.Green[i] = palette.Blue[i] = (uint8_t)i;
        palette.Count = 256;
    }
}

// Gives 1 only when the module could be called and wrote PluginIdentWord itself. The answer is
// cleared before the call so that an earlier module's answer can't count, and cleared afterwards
// so that it doesn't linger in the record. The call also changes the record's Mode and Size.
int PluginIdentify(PlugStruct* record, const char* path)
{
    record->IdentAnswer = 0;
    if (LoadPluginModule(record, path, PLUGMODE_IDENTIFY)) return 0;
    int answered = record->IdentAnswer == PluginIdentWord;
    record->IdentAnswer = 0;
    return answered;
}

// ---- Saved copies ----

static int SameModule(const PlugStruct* a, const PlugStruct* b)
{
    // The extra zero byte ends a name that fills its whole field without a terminator. EqualNoCase
    // gives 0 for equal, so the test below reads like strcmp.
    char an[PLUGIN_NAME_SIZE + 1] = {}, bn[PLUGIN_NAME_SIZE + 1] = {};
    memcpy(an, a->Name, PLUGIN_NAME_SIZE);
    memcpy(bn, b->Name, PLUGIN_NAME_SIZE);
    return a->DevKey == b->DevKey && EqualNoCase(an, bn) == 0 && a->Version == b->Version &&
           a->Revision == b->Revision;
}

static PlugStruct* FindSaved(void)
{
    if (!PluginSettingsList) return nullptr;
    for (ListNode* node = PluginSettingsList->First; node; node = node->ln_succ) {
        PlugStruct* saved = (PlugStruct*)node->Data;
        if (saved && SameModule(saved, &CurrentPlugStruct)) return saved;
    }
    return nullptr;
}

int PluginFindSettings(void)
{
    return FindSaved() != nullptr;
}

// The saved copies hold the documented bytes; the address tail is the call's own.
void PluginRestoreSettings(void)
{
    const PlugStruct* saved = FindSaved();
    if (saved) memcpy(&CurrentPlugStruct, saved, PLUGSTRUCT_DOCUMENTED_SIZE);
}

// Saving a module that already has a copy overwrites that copy in place, so there is one per name,
// key, version and revision. A new version of a module therefore starts with no saved values.
void PluginSaveSettings(void)
{
    if (!PluginSettingsList) return;
    PlugStruct* saved = FindSaved();
    if (!saved) {
        ListNode* node = ListAppend(PluginSettingsList);
        if (!node) return;
        saved = (PlugStruct*)LabelAllocGrouped(1, PLUGSTRUCT_DOCUMENTED_SIZE, "plug struct", PluginSettingsList->Group);
        if (!saved) {
            // Without its block the node would stay in the list as an empty entry, so it is taken
            // out again.
            ListRemoveNode(node);
            return;
        }
        node->Data = (uintptr_t)saved;
    }
    memcpy(saved, &CurrentPlugStruct, PLUGSTRUCT_DOCUMENTED_SIZE);
}

// Must run before another module is described into the current record, because that replaces both
// the identity and the values to be saved. Nothing is saved when no path is set or the module no
// longer answers.
void PluginRememberSettings(void)
{
    if (!CurrentPluginPath[0]) return;
    if (PluginIdentify(&CurrentPlugStruct, CurrentPluginPath)) PluginSaveSettings();
}

// ---- Choosing ----

static void CopyName(void)
{
    memcpy(PluginOpName, CurrentPlugStruct.Name, sizeof PluginOpName);
    PluginOpName[sizeof PluginOpName - 1] = 0;
}

// Describes the module at path into the current record and takes its saved values, or asks
// it to initialise (Dirty). 1 when a saved copy was restored.
static int DescribeAndRestore(const char* path)
{
    // The describe call must come before the lookup: it supplies the name, key, version and
    // revision that FindSaved compares.
    CopyText(CurrentPluginPath, path, sizeof CurrentPluginPath);
    LoadPluginModule(&CurrentPlugStruct, path, PLUGMODE_DESCRIBE);
    CurrentPlugStruct.IdentAnswer = 0;
    CopyName();
    if (PluginFindSettings()) {
        PluginRestoreSettings();
        // The restored bytes bring their own ranges, which the operation table and the trends
        // don't have yet.
        PluginApplyRanges();
        return 1;
    }
    CurrentPlugStruct.Dirty = 1;
    return 0;
}

static int IsImporterOrOther(const PlugStruct* p)
{
    return p->DevKey >= PluginDevKeyImporter;
}

// Returns 1 when the file is refused and 0 when it became the current plug-in. A module without a
// saved copy leaves here with Dirty set and without a reset call.
int PluginChooseFile(const char* path)
{
    PluginRememberSettings();
    // The new module is tried on a copy, so a refused file leaves the current record, its path and
    // its values in place.
    PlugStruct probe;
    memcpy(&probe, &CurrentPlugStruct, sizeof probe);
    if (!PluginIdentify(&probe, path)) return 1;
    LoadPluginModule(&probe, path, PLUGMODE_DESCRIBE);
    if (IsImporterOrOther(&probe)) return 1;
    PluginStructDefaults();
    if (DescribeAndRestore(path)) PluginResetAndRefresh();
    return 0;
}

// Scripts choose by path too; an importer is refused as the panel refuses it, so that a
// script cannot run an importer's load on the action image.
void PluginSelectByPath(const char* path)
{
    // Nothing is reported to the caller: each early return leaves CurrentPluginPath, and so the
    // chosen module, as it was.
    if (!path || !PluginIdentify(&CurrentPlugStruct, path)) return;
    PlugStruct probe;
    memcpy(&probe, &CurrentPlugStruct, sizeof probe);
    LoadPluginModule(&probe, path, PLUGMODE_DESCRIBE);
    if (IsImporterOrOther(&probe)) return;
    PluginStructDefaults();
    DescribeAndRestore(path);
}

// Counts from 0 in list order, the order in which the scan found the files. The entry belongs to
// the list and is gone after the next PluginMenuBuild.
static const PluginMenuEntry* EntryAt(int32_t index)
{
    if (!PluginList || index < 0) return nullptr;
    int32_t i = 0;
    for (ListNode* node = PluginList->First; node; node = node->ln_succ, i++)
        if (i == index) return (const PluginMenuEntry*)node->Data;
    return nullptr;
}

void PluginMenuRun(int32_t index)
{
    const PluginMenuEntry* entry = EntryAt(index);
    if (!entry) return;
    char path[QV_MAX_PATH];
    size_t length = strlen(entry->Folder);
    // Adds a backslash only where the folder lacks one: "plug" and "a.lvp" give "plug\a.lvp",
    // while an empty folder gives just the file name. snprintf returns the length it needed, so a
    // result of the buffer size or more means a cut path, and the entry is not run.
    if (snprintf(path, sizeof path, "%s%s%s", entry->Folder, length && entry->Folder[length - 1] != '\\' ? "\\" : "",
                 entry->FileName) >= (int)sizeof path)
        return;
    PluginRememberSettings();
    if (!PluginIdentify(&CurrentPlugStruct, path)) return;
    CopyText(PlugFile, entry->FileName, sizeof PlugFile);
    CopyText(PlugPath, entry->Folder, sizeof PlugPath);
    PluginStructDefaults();
    int restored = DescribeAndRestore(path);
    // A module that still has to initialise gets its reset call whatever operation is current.
    // Restored values need one only while the Plugin operation is the current one.
    if (CurrentPlugStruct.Dirty || (restored && CurrentOpId == OP_PLUGIN)) PluginResetAndRefresh();
}

// ---- The plug-ins menu list ----

void PluginListFree(void)
{
    if (PluginList) {
        for (ListNode* node = PluginList->First; node; node = node->ln_succ)
            if (node->Data) MemFree((void*)node->Data);
        ListFree(PluginList);
    }
    PluginList = nullptr;
    PluginEntryCount = 0;
}

// Travels through FindFiles as the context pointer. Folder must end in a backslash, since
// MenuFileFound joins it to the file name without adding one.
struct MenuScan {
    char Folder[QV_MAX_PATH];
    int32_t Failed;
};

static void MenuFileFound(const char* fileName, void* context)
{
    MenuScan* scan = (MenuScan*)context;
    char path[QV_MAX_PATH];
    // After one failed allocation the remaining files are passed over, while the entries already
    // made stay in the list.
    if (scan->Failed || snprintf(path, sizeof path, "%s%s", scan->Folder, fileName) >= (int)sizeof path) return;
    PlugStruct* p = &MenuPlugStruct;
    if (!PluginIdentify(p, path)) return;
    LoadPluginModule(p, path, PLUGMODE_DESCRIBE);
    p->IdentAnswer = 0;
    // A key with any bit set in its top byte stays out of the menu: 0x00FFFFFF is listed,
    // 0x01000000 is not.
    if (p->DevKey & 0xFF000000u) return;
    ListNode* node = ListAppend(PluginList);
    PluginMenuEntry* entry = node ? (PluginMenuEntry*)MemAlloc(sizeof(PluginMenuEntry), "pifn") : nullptr;
    if (!entry) {
        // The node was appended first, so it is removed when its entry can't be allocated. Code
        // that walks the list would otherwise meet a node without data.
        if (node) ListRemoveNode(node);
        scan->Failed = 1;
        return;
    }
    memcpy(entry->Name, p->Name, sizeof entry->Name);
    entry->Name[sizeof entry->Name - 1] = 0;
    CopyText(entry->FileName, fileName, sizeof entry->FileName);
    CopyText(entry->Folder, scan->Folder, sizeof entry->Folder);
    node->Data = (uintptr_t)entry;
    PluginEntryCount++;
}

// Rebuilds the list from the folder in PlugPath. Returns 1 when the list can't be made or an entry
// ran out of memory; in the second case the shorter list is kept and the menu hook still runs.
int PluginMenuBuild(void)
{
    // Read before PluginListFree sets the count to 0, because the hook is told how many entries
    // there were before the rebuild.
    int32_t oldCount = PluginEntryCount;
    PluginListFree();
    if (ListCreate(&PluginList, "plugin_list", nullptr, nullptr, 0)) {
        PluginList = nullptr;
        return 1;
    }
    MenuScan scan = {};
    // One byte is held back for the backslash added below; the zero after it comes from the
    // cleared struct.
    CopyText(scan.Folder, PlugPath, sizeof scan.Folder - 1);
    size_t length = strlen(scan.Folder);
    if (length && scan.Folder[length - 1] != '\\') scan.Folder[length] = '\\';
    ModuleLoader.FindFiles(scan.Folder, "*.lvp", MenuFileFound, &scan);
    if (PluginMenuItemsHook) PluginMenuItemsHook(oldCount);
    return scan.Failed;
}

// ---- The Plugin operation ----

void PluginDialogRefresh(void)
{
    if (PluginPanelRefreshHook) PluginPanelRefreshHook();
    // Cleared after the hook, which can still read which controls were marked. The marks go even
    // when no hook is set.
    memset(CurrentPlugStruct.ControlRefresh, 0, sizeof CurrentPlugStruct.ControlRefresh);
}

void PluginResetAndRefresh(void)
{
    // Noted before the reset call, because the module receives the record and may change Dirty.
    // Ranges are pushed again only if it was initialising.
    int wasDirty = CurrentPlugStruct.Dirty != 0;
    if (CurrentPluginPath[0]) LoadPluginModule(&CurrentPlugStruct, CurrentPluginPath, PLUGMODE_RESET);
    if (wasDirty) PluginApplyRanges();
    memset(CurrentPlugStruct.ControlRefresh, 1, sizeof CurrentPlugStruct.ControlRefresh);
    PluginDialogRefresh();
}

// Drops the pointers without freeing anything, unlike PluginHostReset. Lists and entries that are
// still allocated can't be reached from here afterwards.
void PluginHostForget(void)
{
    PluginList = nullptr;
    PluginEntryCount = 0;
    PluginSettingsList = nullptr;
    PluginSavedGroup = 0;
}

void PluginHostReset(void)
{
    PluginListFree();
    if (PluginSettingsList) {
        // The copies came from LabelAllocGrouped and go back through LabelFree, whereas menu
        // entries use MemAlloc and MemFree. The two must not be mixed.
        for (ListNode* node = PluginSettingsList->First; node; node = node->ln_succ)
            if (node->Data) LabelFree((void*)node->Data);
        ListFree(PluginSettingsList);
    }
    PluginSettingsList = nullptr;
    PluginSavedGroup = 0;
    memset(&CurrentPlugStruct, 0, sizeof CurrentPlugStruct);
    memset(&MenuPlugStruct, 0, sizeof MenuPlugStruct);
    CurrentPluginPath[0] = 0;
    PluginOpName[0] = 0;
    // Has to follow the clearing above, which wiped the ranges, name and palettes this call fills
    // in. The settings list stays null, so nothing is saved until PluginHostInit runs again.
    PluginStructDefaults();
}
