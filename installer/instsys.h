// What the installer's portable logic asks of the system and of its windows: paths, free
// space, folders, file copies, shortcuts, the copy's progress window and its questions. The
// Windows build fills the table at start-up (installer/win/); tests fill it with fakes.
// Until then every entry fails, so nothing can pretend to have been done.
#pragma once
#include <cstdint>

enum PathKind { PATHKIND_NONE = 0, PATHKIND_FILE, PATHKIND_FOLDER };

// Called for every file of a listed folder: its name and size. Non-zero stops the listing.
typedef int (*ListFileFn)(const char* name, int64_t size, void* context);

struct InstallerSystemTable {
    // The absolute form of a path; 0 done, 1 failed.
    int (*FullPath)(const char* path, char* out, int32_t size);
    // Free bytes of the drive whose root is given, computed from the system's cluster
    // figures; -1 when the system cannot tell.
    int64_t (*FreeBytes)(const char* root);
    int (*PathKindOf)(const char* path);                  // PathKind
    int64_t (*FileSize)(const char* path);                // -1 when it is not a file
    int (*MakeFolder)(const char* path);                  // one level; 0 made
    int (*RemoveFolder)(const char* path);                // 0 removed (empty folders only)
    int (*CopyPlain)(const char* from, const char* to);   // replacing; 0 copied
    int (*SetNormalAttributes)(const char* path);         // read-only and the like removed; 0 done
    // 0 listed, 1 when the folder cannot be listed.
    int (*ListFiles)(const char* folder, ListFileFn each, void* context);
    // The shell's component library for the shortcuts: 0 ready (plain success only).
    int (*LinksBegin)(void);
    // The shell's result code; 0 is success.
    int32_t (*MakeShortcut)(const char* target, const char* link, const char* description);
    void (*LinksEnd)(void);
    // The copy's progress window with its Stop button, and the question after a Stop.
    void (*ProgressOpenStoppable)(const char* text, int32_t total);
    int (*ProgressValueAbortable)(int32_t value);          // 1 when Stop was pressed since the last test
    void (*ProgressClose)(void);
    int (*AskAbortInstall)(void);                          // 1 when the user chose to abort
    // HALTDLG with WizardState's HaltMessage and HaltSuggestion.
    void (*ShowHalt)(void);
};

extern InstallerSystemTable InstallSys;

// Every entry back to its failing stand-in.
void InstallSysReset(void);
