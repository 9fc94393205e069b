// The bytes as a script: files live in memory, a statement budget and the storage cap bound
// every run, and the console, clock and input are quiet stand-ins.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/host.h"
#include "core/labelalloc.h"
#include "scripting/script.h"

enum { MEMORY_FILES = 4, MEMORY_FILE_BYTES = 4096 };

// A handful of in-memory files by name; the script itself is the file named "script".
struct MemoryFile {
    char Name[64];
    char Bytes[MEMORY_FILE_BYTES];
    size_t Size;
    bool Used;
};
static MemoryFile Files[MEMORY_FILES];

static MemoryFile* FindFile(const char* name, bool create)
{
    for (MemoryFile& f : Files)
        if (f.Used && strcmp(f.Name, name) == 0) return &f;
    if (!create || strlen(name) >= sizeof Files[0].Name) return nullptr;
    for (MemoryFile& f : Files)
        if (!f.Used) {
            f.Used = true;
            strcpy(f.Name, name);
            f.Size = 0;
            return &f;
        }
    return nullptr;
}

// Reads see the file's bytes; writes land in the fixed buffer (fmemopen keeps its size).
static FILE* OpenMemory(const char* name, const char* mode)
{
    bool writing = mode[0] != 'r' || strchr(mode, '+');
    MemoryFile* f = FindFile(name, writing);
    if (!f) return nullptr;
    if (mode[0] == 'w') {
        memset(f->Bytes, 0, sizeof f->Bytes);
        f->Size = 0;
    }
    if (mode[0] == 'r' && !strchr(mode, '+')) return fmemopen(f->Bytes, f->Size ? f->Size : 1, "r");
    f->Size = sizeof f->Bytes - 1;
    return fmemopen(f->Bytes, sizeof f->Bytes - 1, mode[0] == 'a' ? "a" : "r+");
}

static int Refuse(const char*) { return 1; }
static int RefuseRename(const char*, const char*) { return 1; }
static int NoSize(const char*, int64_t*) { return 1; }
static int NoEnvironment(const char*, const char*) { return 0; }
static int NoInput(char*, int32_t) { return 1; }
static void FixedNow(struct tm* out) { memset(out, 0, sizeof *out); }
static void Discard(const char*) {}
static int SaveNothing(const char*, const char*, int32_t) { return 0; }
static int QuietBox(const char*, const char*, int) { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MEMORY_FILE_BYTES - 1) return 0;
    static bool ready = false;
    if (!ready) {
        HostReset();
        Host.MessageBox = QuietBox;
        ready = true;
    }
    ScriptSeam.Open = OpenMemory;
    ScriptSeam.Remove = Refuse;
    ScriptSeam.Rename = RefuseRename;
    ScriptSeam.FileSize = NoSize;
    ScriptSeam.SetEnv = NoEnvironment;
    ScriptSeam.ReadInputLine = NoInput;
    ScriptSeam.Now = FixedNow;
    ScriptSeam.WriteOut = Discard;
    ScriptSeam.WriteErr = Discard;
    ScriptSeam.SaveFile = SaveNothing;
    ScriptStatementBudget = 1000;
    ScriptStorageCap = 4 << 20;
    memset(Files, 0, sizeof Files);
    MemoryFile* script = FindFile("script", true);
    memcpy(script->Bytes, data, size);
    script->Size = size;
    const char* vector[2] = {"qv", "script"};
    RunScript(2, vector);
    ScriptConsoleReset();
    return 0;
}
