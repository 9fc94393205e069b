// Importer plug-ins (list building and the three-pass import) and the one-call binding of
// the external format modules. Modules are reached through ModuleLoader, so the same logic
// runs with LoadLibrary on Windows and with linked-in module code natively.
#include "imagefiles/importers.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/plugstruct.h"
#include "services/progress.h"

ListHeader* ImporterList;
int32_t ImporterCount;
PlugStruct ImporterPlug;

// ---- Importer list ----

void FreeImporterList(void)
{
    if (ImporterList) {
        for (ListNode* node = ImporterList->First; node; node = node->ln_succ)
            if (node->Data) MemFree((void*)node->Data);
        ListFree(ImporterList);
    }
    ImporterList = nullptr;
    ImporterCount = 0;
}

struct ImporterScan {
    char Folder[QV_MAX_PATH];
    int32_t Stopped;
};

// Identify, describe, and list the module when it is an importer.
static void ImporterFileFound(const char* fileName, void* context)
{
    ImporterScan* scan = (ImporterScan*)context;
    if (scan->Stopped) return;
    char path[QV_MAX_PATH];
    if (snprintf(path, sizeof path, "%s%s", scan->Folder, fileName) >= (int)sizeof path) return;
    PlugStruct* plug = &ImporterPlug;
    plug->IdentAnswer = 0;
    ImageFileHooks.CallPlugin(plug, path, PLUGMODE_IDENTIFY);
    if (plug->IdentAnswer != PluginIdentWord) return;
    ImageFileHooks.CallPlugin(plug, path, PLUGMODE_DESCRIBE);
    plug->IdentAnswer = 0;
    if ((plug->DevKey & 0xFF000000u) != PluginDevKeyImporter) return;
    ListNode* node = ListAppend(ImporterList);
    if (!node) {
        scan->Stopped = 1;
        return;
    }
    ImporterEntry* entry = (ImporterEntry*)MemAlloc(sizeof(ImporterEntry), "pifn");
    if (!entry) {
        ListRemoveNode(node);
        scan->Stopped = 1;
        return;
    }
    memcpy(entry->Name, plug->Name, sizeof entry->Name);
    entry->Name[sizeof entry->Name - 1] = 0;
    CopyText(entry->FileName, fileName, sizeof entry->FileName);
    CopyText(entry->Folder, scan->Folder, sizeof entry->Folder);
    node->Data = (uintptr_t)entry;
    ImporterCount++;
}

void BuildImporterList(void)
{
    FreeImporterList();
    if (ListCreate(&ImporterList, "import_list", nullptr, nullptr, 0)) {
        ImporterList = nullptr;
        return;
    }
    ImporterScan scan = {};
    CopyText(scan.Folder, ImporterPath, sizeof scan.Folder - 1);
    size_t length = strlen(scan.Folder);
    if (length && scan.Folder[length - 1] != '\\') scan.Folder[length] = '\\';
    ModuleLoader.FindFiles(scan.Folder, "*.lvp", ImporterFileFound, &scan);
}

// ---- Import ----

// Resolution of an imported image: the module's own, or 72 dpi stretched by the pixel aspect.
static void ImportedResolution(ImageRecord* image, const PlugStruct* plug)
{
    image->XResDen = image->YResDen = 1;
    if (plug->AreaTool) {
        int ok = plug->RegionRight > 0 && plug->RegionBottom > 0;
        image->XResNum = ok ? plug->RegionRight : 72;
        image->YResNum = ok ? plug->RegionBottom : 72;
        return;
    }
    image->YResNum = 72;
    image->XResNum = (int32_t)(72.0 * (double)plug->Floats[0]);
}

// One importer asked to load the probed file. 1 image made (in *out), 0 module failed,
// -1 the image could not be made (the pass ends).
static int ImportOne(const char* modulePath, const char* path, ImageRecord** out)
{
    PlugStruct* plug = &ImporterPlug;
    ImageRecord* image = LoaderCreateImage(plug->RegionLeft, plug->RegionTop, "import", 0);
    if (!image) return -1;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return -1;
    }
    PlugSetImage(plug, 1, ImageToPluginHandle(image), image->Pixels, image->Width, image->Height);
    plug->Dirty = 1;
    plug->Floats[0] = 1.0f;
    plug->Image[1].HasAlpha = 0;
    plug->AreaTool = 0;
    ImageFileHooks.CallPlugin(plug, modulePath, PLUGMODE_EXECUTE);
    ImageUnlock(image);
    if (plug->Dirty) {
        ImageDestroy(image);
        return 0;
    }
    // A name cut to fit would be another file's: the image is then left without one.
    if (snprintf(image->FileName, sizeof image->FileName, "%s%s", plug->Str1, plug->Str2) >= (int)sizeof image->FileName)
        image->FileName[0] = 0;
    CopyText(image->Name, plug->Str2, sizeof image->Name);
    image->HasAlpha = plug->Image[1].HasAlpha ? 1 : 0;
    image->BitsPerPixel = image->HasAlpha ? 32 : 24;
    ImportedResolution(image, plug);
    *out = image;
    return 1;
}

// The probe size must be one an image can have.
static int ProbedSizeUsable(const PlugStruct* plug)
{
    return plug->RegionLeft > 0 && plug->RegionTop > 0;
}

ImageRecord* ImportWithPlugins(const char* path)
{
    if (!ImporterList || !path) return nullptr;
    PlugStruct* plug = &ImporterPlug;
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    SplitPath(folder, name, extension, path);
    size_t length = strlen(folder);
    // The record's fields are shorter than a path: a folder or name cut to fit would hand the
    // importer another file, so such a path is not offered to them.
    if (snprintf(plug->Str1, sizeof plug->Str1, "%s%s", folder, length && folder[length - 1] != '\\' ? "\\" : "") >=
            (int)sizeof plug->Str1 ||
        snprintf(plug->Str2, sizeof plug->Str2, "%s%s%s", name, extension[0] ? "." : "", extension) >=
            (int)sizeof plug->Str2)
        return nullptr;
    for (int32_t wanted = 2; wanted >= 0; wanted--) {
        for (ListNode* node = ImporterList->First; node; node = node->ln_succ) {
            const ImporterEntry* entry = (const ImporterEntry*)node->Data;
            if (!entry) continue;
            char modulePath[QV_MAX_PATH];
            if (snprintf(modulePath, sizeof modulePath, "%s%s", entry->Folder, entry->FileName) >=
                (int)sizeof modulePath)
                continue;
            ImageFileHooks.CallPlugin(plug, modulePath, PLUGMODE_DESCRIBE);
            plug->Dirty = 0;
            plug->CentreX = 0;
            ImageFileHooks.CallPlugin(plug, modulePath, PLUGMODE_COMMAND);
            if (plug->CentreX != wanted || !plug->Dirty || !ProbedSizeUsable(plug)) continue;
            ImageRecord* image = nullptr;
            int rc = ImportOne(modulePath, path, &image);
            if (rc > 0) return image;
            if (rc < 0) break;
        }
    }
    return nullptr;
}

// ---- External format modules ----

enum { MODULE_MADE_SLOTS = 8 };
static ImageRecord* ModuleMade[MODULE_MADE_SLOTS];   // images made during the current module call
static int32_t ModuleMadeCount;

// The format modules write every pixel of the image they return; one they do not return goes.
ImageRecord* QVAPI ModuleCreateImage(int32_t width, int32_t height, const char* label)
{
    if (ModuleMadeCount >= MODULE_MADE_SLOTS) return nullptr;
    ImageRecord* image = LoaderCreateImageToFill(width, height, label);
    if (!image) return nullptr;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    ModuleMade[ModuleMadeCount++] = image;
    return image;
}

// After a load call: every image the module made but did not return is destroyed.
static void ModuleDropUnreturned(const ImageRecord* kept)
{
    for (int32_t i = 0; i < ModuleMadeCount; i++)
        if (ModuleMade[i] != kept) ImageDestroy(ModuleMade[i]);
    ModuleMadeCount = 0;
}

// Loads the module and finds "<name>" or its upper-case twin. 0 found, 75 or 76 after the message.
static int ModuleOpenEntry(const char* module, const char* name, const char* upper, const char* path,
                           void** handle, ModuleProc* entry)
{
    *handle = ModuleLoader.Open(module);
    if (!*handle) {
        ShowNumberedMessage2(75, 0, module);
        return 75;
    }
    *entry = ModuleLoader.Entry(*handle, name);
    if (!*entry) *entry = ModuleLoader.Entry(*handle, upper);
    if (!*entry) {
        ModuleLoader.Close(*handle);
        ShowNumberedMessage2(76, 0, path);
        return 76;
    }
    return 0;
}

ImageRecord* LoadWithFormatDll(const char* path, const char* module)
{
    void* handle = nullptr;
    ModuleProc entry = nullptr;
    if (ModuleOpenEntry(module, "ImageLoad", "IMAGELOAD", path, &handle, &entry)) return nullptr;
    ModuleMadeCount = 0;
    ImageRecord* image = ((ImageLoadFn)entry)(path, ModuleFrameWindow, ModuleInstance, PluginBeginProgress,
                                              PluginBeginProgressAbortable, PluginStepProgress, PluginEndProgress,
                                              ModuleCreateImage, MemAllocCallback, MemFreeCallback, MessageCallback);
    ModuleDropUnreturned(image);
    if (image) ImageUnlock(image);
    ModuleLoader.Close(handle);
    return image;
}

// The file a module is writing, as the module names it, the file the user asked for, and the
// program's file of that name while it is there.
static const char* ModuleSaveTemp;
static const char* ModuleSaveTarget;
static SafeFile* ModuleSaveFile;

// A module's message names the file the user asked for, not the one it writes in its place,
// with what the module says after the name. A module speaks only when its save failed or
// was stopped: the unfinished file goes before the message shows.
static int QVAPI ModuleSaveMessage(int32_t n, int32_t unused, const char* detail)
{
    if (ModuleSaveFile) SafeFileAbort(ModuleSaveFile);
    ModuleSaveFile = nullptr;
    char named[SAFEFILE_PATH_SIZE + 200];
    const size_t temp = ModuleSaveTemp ? strlen(ModuleSaveTemp) : 0;
    if (detail && temp && strncmp(detail, ModuleSaveTemp, temp) == 0) {
        snprintf(named, sizeof named, "%s%s", ModuleSaveTarget, detail + temp);
        detail = named;
    }
    return MessageCallback(n, unused, detail);
}

// The module writes a file of the program's making beside the target, which the program then
// puts in the target's place by its own move, as every other writer's file is: a new file
// whose name the code page cannot carry gets that name only from the program.
int SaveWithFormatDll(ImageRecord* image, const char* path, const char* module, int32_t option)
{
    void* handle = nullptr;
    ModuleProc entry = nullptr;
    if (ModuleOpenEntry(module, "ImageSave", "IMAGESAVE", path, &handle, &entry)) return 1;
    SafeFile file;
    if (SafeFileOpen(&file, path) || SafeFileHandOver(&file)) {
        ModuleLoader.Close(handle);
        ShowNumberedMessage2(MODMSG_CANNOT_CREATE, 0, path);
        return 1;
    }
    if (ImageLock(image)) {
        SafeFileAbort(&file);
        ModuleLoader.Close(handle);
        ShowNumberedMessage(22, 0);
        return 1;
    }
    ModuleSaveTemp = file.Temp;
    ModuleSaveTarget = path;
    ModuleSaveFile = &file;
    int rc = ((ImageSaveFn)entry)(file.Temp, image, ModuleInstance, ModuleFrameWindow, option, PluginBeginProgress,
                                  PluginBeginSaveProgress, PluginStepProgress, PluginEndProgress,
                                  MemAllocCallback, MemFreeCallback, ModuleSaveMessage);
    const int spoke = ModuleSaveFile == nullptr;
    ModuleSaveTemp = ModuleSaveTarget = nullptr;
    ModuleSaveFile = nullptr;
    ImageUnlock(image);
    ModuleLoader.Close(handle);
    if (rc != 0 || spoke) {
        if (!spoke) SafeFileAbort(&file);
        return rc ? rc : 1;
    }
    if (SafeFilePlace(&file)) {
        ShowNumberedMessage2(MODMSG_WRITE_FAILED, 0, path);
        return 1;
    }
    return 0;
}

void ImportersReset(void)
{
    FreeImporterList();
    memset(&ImporterPlug, 0, sizeof ImporterPlug);
    ModuleMadeCount = 0;
}
