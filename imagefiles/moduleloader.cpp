// The module loader table and its default: entries of module code linked into the program,
// looked up by module file name and entry name, as if the module had been loaded.
#include "imagefiles/moduleloader.h"

#include <cstring>

#include "core/text.h"
#if defined(QV_LINKED_FORMAT_MODULES)
#include "imagefiles/modules/formatmodule.h"
#endif

ModuleLoaderTable ModuleLoader;
void* ModuleFrameWindow;
void* ModuleInstance;
void (*ModuleLinkExtra)(void);

struct LinkedEntry {
    char FileName[QV_MAX_PATH];
    char EntryName[64];
    ModuleProc Entry;
};
static LinkedEntry Linked[MODULE_LINK_SLOTS];
static int32_t LinkedCount;

// The file name part of a path: modules are named, not located.
static const char* BareName(const char* path)
{
    return path + FileNameOffset(path);
}

int ModuleLinkEntry(const char* fileName, const char* entryName, ModuleProc entry)
{
    if (LinkedCount >= MODULE_LINK_SLOTS) return 1;
    LinkedEntry* slot = &Linked[LinkedCount++];
    CopyText(slot->FileName, fileName, sizeof slot->FileName);
    CopyText(slot->EntryName, entryName, sizeof slot->EntryName);
    slot->Entry = entry;
    return 0;
}

// A "module" is the first table row with its name; its address stands for the handle.
static void* LinkedOpen(const char* fileName)
{
    if (!fileName) return nullptr;
    for (int32_t i = 0; i < LinkedCount; i++)
        if (EqualNoCase(Linked[i].FileName, BareName(fileName)) == 0) return &Linked[i];
    return nullptr;
}

static ModuleProc LinkedEntryOf(void* module, const char* name)
{
    const LinkedEntry* first = (const LinkedEntry*)module;
    for (int32_t i = 0; i < LinkedCount; i++)
        if (EqualNoCase(Linked[i].FileName, first->FileName) == 0 && strcmp(Linked[i].EntryName, name) == 0)
            return Linked[i].Entry;
    return nullptr;
}

static void LinkedClose(void*) {}

static void NoFiles(const char*, const char*, ModuleFileFound, void*) {}

void ModuleLoaderReset(void)
{
    memset(Linked, 0, sizeof Linked);
    LinkedCount = 0;
    ModuleLoader.Open = LinkedOpen;
    ModuleLoader.Entry = LinkedEntryOf;
    ModuleLoader.Close = LinkedClose;
    ModuleLoader.FindFiles = NoFiles;
    ModuleFrameWindow = nullptr;
    ModuleInstance = nullptr;
#if defined(QV_LINKED_FORMAT_MODULES)
    // A build that carries the format modules inside finds them by their file names.
    FormatModulesLinkNative();
#endif
    if (ModuleLinkExtra) ModuleLinkExtra();
}

// The table is usable before anything calls ModuleLoaderReset.
static struct ModuleLoaderInit {
    ModuleLoaderInit() { ModuleLoaderReset(); }
} moduleLoaderInit;
