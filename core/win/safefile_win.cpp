// The Windows step of a safe save: the temporary file replaces the target in one move. A
// rename aside and back would need the old file removed after (a read-only one stays), and a
// target named by its short name would come back under that short name. In the program, a
// new file whose name the code page cannot carry is made under its own name, which the
// program knows by the short name the file then has. A format module, built with this file
// too, only ever replaces a file the program made for it and moves into place itself: the
// name the save dialog took is the program's alone, and the module's build keeps none.
#include <windows.h>

#include <cstring>

#include "core/safefile.h"
#include "core/text.h"
#include "core/win/safefile_win.h"

#if !defined(QV_MODULE_DLL)
// The new files save dialogs named that wait to be made: empty Target when an entry is free.
// A project saves its time line between its own dialog and its own save, so two wait at once.
enum { NEW_TARGET_COUNT = 4 };
struct NewTargetEntry {
    char Target[QV_MAX_PATH];
    wchar_t Wide[MAX_PATH];
};
static NewTargetEntry NewTargets[NEW_TARGET_COUNT];
static int NewTargetNext;   // the entry the next new name takes when none is free

// The entry that waits for target to be made, as the system reads names (a point or blank at
// the end dropped, '/' for '\\'); null when none. Once made, its short name names the file as
// any file's.
static NewTargetEntry* NewTargetOf(const char* target)
{
    char asked[MAX_PATH], waiting[MAX_PATH];
    DWORD a = GetFullPathNameA(target, MAX_PATH, asked, nullptr);
    if (a == 0 || a >= MAX_PATH) return nullptr;
    for (NewTargetEntry& e : NewTargets) {
        if (!e.Target[0] || GetFileAttributesW(e.Wide) != INVALID_FILE_ATTRIBUTES) continue;
        DWORD b = GetFullPathNameA(e.Target, MAX_PATH, waiting, nullptr);
        if (b > 0 && b < MAX_PATH && lstrcmpiA(asked, waiting) == 0) return &e;
    }
    return nullptr;
}

int SafeFileNewTarget(const char* target, const wchar_t* wide)
{
    size_t length = strlen(target), wideLength = wcslen(wide);
    NewTargetEntry* e = NewTargetOf(target);
    if (e) e->Target[0] = 0;
    if (length >= QV_MAX_PATH || wideLength >= MAX_PATH) return 1;
    for (int i = 0; !e && i < NEW_TARGET_COUNT; i++)
        if (!NewTargets[i].Target[0]) e = &NewTargets[i];
    if (!e) e = &NewTargets[NewTargetNext++ % NEW_TARGET_COUNT];
    memcpy(e->Wide, wide, (wideLength + 1) * sizeof(wchar_t));
    memcpy(e->Target, target, length + 1);
    return 0;
}

// 1 when the 8-bit name names the file wide names.
static int NamesFile(const char* name, const wchar_t* wide)
{
    wchar_t asked[MAX_PATH], longAsked[MAX_PATH], longWide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, asked, MAX_PATH)) return 0;
    DWORD a = GetLongPathNameW(asked, longAsked, MAX_PATH), b = GetLongPathNameW(wide, longWide, MAX_PATH);
    return a > 0 && a < MAX_PATH && b > 0 && b < MAX_PATH && _wcsicmp(longAsked, longWide) == 0;
}

// temp becomes the new file under its own name; 0 done and target names it, 1 nothing made.
static int MakeNewTarget(const char* temp, const char* target, NewTargetEntry* e)
{
    wchar_t wideTemp[MAX_PATH];
    // Another file holding the short name now would be the one the program went on writing.
    if (GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES) return 1;
    if (!MultiByteToWideChar(CP_ACP, 0, temp, -1, wideTemp, MAX_PATH)) return 1;
    if (!MoveFileExW(wideTemp, e->Wide, 0)) return 1;
    if (NamesFile(target, e->Wide)) {
        e->Target[0] = 0;
        return 0;
    }
    // The system gave it another short name: back, to be removed as a failed save's file is.
    if (!MoveFileExW(e->Wide, wideTemp, 0)) DeleteFileW(e->Wide);
    return 1;
}

#endif

int SafeFileNewTargetName(const char* target, wchar_t* out, int size)
{
#if !defined(QV_MODULE_DLL)
    NewTargetEntry* e = NewTargetOf(target);
    size_t length = e ? wcslen(e->Wide) : 0;
    if (e && length < (size_t)size) {
        memcpy(out, e->Wide, (length + 1) * sizeof(wchar_t));
        return 0;
    }
#endif
    (void)target, (void)out, (void)size;
    return 1;
}

int SafeFileReplace(const char* temp, const char* target)
{
    if (SafeFileTargetReadOnly(target)) return 1;
#if !defined(QV_MODULE_DLL)
    if (NewTargetEntry* e = NewTargetOf(target)) return MakeNewTarget(temp, target, e);
#endif
    return MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
