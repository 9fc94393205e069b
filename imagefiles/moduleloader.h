// How the program reaches separately built modules (format modules, importer and plug-in
// modules): open one by file name, find an entry by name, close it again, and list a folder's
// module files. The Win32 side installs LoadLibrary and friends (ModuleBindInstall); by
// default, and natively, modules linked into the program are found by name in a small table.
#pragma once
#include <cstdint>

// Every entry is found as this type and cast to its real type before the call.
typedef void (*ModuleProc)(void);
typedef void (*ModuleFileFound)(const char* fileName, void* context);

struct ModuleLoaderTable {
    void* (*Open)(const char* fileName);                  // null: cannot be loaded
    ModuleProc (*Entry)(void* module, const char* name);  // null: no such entry
    void (*Close)(void* module);
    // found(file name, context) for each file in folder whose name matches the pattern.
    void (*FindFiles)(const char* folder, const char* pattern, ModuleFileFound found, void* context);
};
extern ModuleLoaderTable ModuleLoader;
extern void* ModuleFrameWindow;   // the frame window handed to modules
extern void* ModuleInstance;      // the program's instance handed to modules

enum { MODULE_LINK_SLOTS = 32 };

// Enters a module entry linked into this program under a module file name (case ignored).
// 0 entered, 1 table full.
int ModuleLinkEntry(const char* fileName, const char* entryName, ModuleProc entry);
// Enters the entries of modules linked in from above the image files (natively the FITS
// importer); the program sets it at start-up, and ModuleLoaderReset calls it after the format
// modules. Null: none.
extern void (*ModuleLinkExtra)(void);
// Linked-table loader, no frame or instance (start-up and tests); the linked entries are the
// format modules when they are built into the program (natively) and ModuleLinkExtra's, else
// none.
void ModuleLoaderReset(void);
