// The failing stand-ins of the installer's system table: until a platform fills it, every
// question gets "cannot" and nothing is reported as done.
#include "installer/instsys.h"

InstallerSystemTable InstallSys;

static int NoFullPath(const char*, char*, int32_t) { return 1; }
static int64_t NoFreeBytes(const char*) { return -1; }
static int NoPathKind(const char*) { return PATHKIND_NONE; }
static int64_t NoFileSize(const char*) { return -1; }
static int NoFolder(const char*) { return 1; }
static int NoCopy(const char*, const char*) { return 1; }
static int NoAttributes(const char*) { return 1; }
static int NoList(const char*, ListFileFn, void*) { return 1; }
static int NoLinks(void) { return 1; }
static int32_t NoShortcut(const char*, const char*, const char*) { return -1; }
static void NoLinksEnd(void) {}
static void NoProgressOpen(const char*, int32_t) {}
static int NoProgressValue(int32_t) { return 0; }
static void NoProgressClose(void) {}
static int NoAsk(void) { return 0; }
static void NoHalt(void) {}

void InstallSysReset(void)
{
    // The entries are matched by position, so this order must follow the struct's members;
    // NoFolder serves both MakeFolder and RemoveFolder.
    InstallSys = InstallerSystemTable{
        NoFullPath,    NoFreeBytes,     NoPathKind,       NoFileSize,     NoFolder,        NoFolder,
        NoCopy,        NoAttributes,    NoList,           NoLinks,        NoShortcut,      NoLinksEnd,
        NoProgressOpen, NoProgressValue, NoProgressClose, NoAsk,          NoHalt,
    };
}

static struct InstallSysInit {
    InstallSysInit() { InstallSysReset(); }
} installSysInit;
