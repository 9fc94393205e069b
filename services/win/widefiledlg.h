// The common open and save dialogs of every door that takes a file or folder name. They run
// wide, so that a name of any script comes back whole; what the door gets is the name the
// program's 8-bit file calls open as that file (widenames.h).
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <cstddef>

#include "core/text.h"

enum { FILE_DIALOG_FILTER_SIZE = 4096 };   // a filter list with its closing NULs

// One dialog call. A door prepares it, adds what is its own to Ofn (flags, a hook and its
// template, the filter shown first), and runs it. The dialog writes into Chosen, not into the
// door's path: a typed name may come back longer than the program's paths, and a multiple
// selection needs the room.
struct FileDialogCall {
    OPENFILENAMEW Ofn;
    wchar_t InitialFolder[QV_MAX_PATH];
    wchar_t Title[QV_MAX_PATH];
    wchar_t Filter[FILE_DIALOG_FILTER_SIZE];
    wchar_t DefaultExtension[8];
    wchar_t Chosen[DIALOG_PATH_SIZE];
    wchar_t Typed[DIALOG_PATH_SIZE];   // the name box as the dialog took it
    char Taken[DIALOG_PATH_SIZE];   // the choice as the program's names
    int Save, Multiple;
    int ExtensionCase;              // a save's name the dialog gave DefaultExtension takes it in its case
    // A save's name of a file not made yet that the code page cannot carry becomes the one the
    // door writes (the extension it adds) before its 8-bit name is found: that name is the
    // file's, not to be added to after.
    void (*FinishNewName)(FileDialogCall* call);
    LPOFNHOOKPROC DoorHook;         // the door's own hook, which is handed every message while it runs
};

// Sets up a dialog owned by owner that proposes name (empty: none) and starts in folder (null
// or empty: where the system chooses). title and filter (texts closed by an empty one) may be
// null; defaultExtension (no '.', at most 7 characters, or null) is given to a name typed
// without one. A save hides the read-only box; an open takes only a file that is there (a
// door that names a file to be made clears OFN_FILEMUSTEXIST).
void FileDialogCallPrepare(FileDialogCall* call, HWND owner, const char* name, const char* folder, const char* title,
                           const char* filter, const char* defaultExtension, int save, int multiple);
// Runs it: 0 chosen, Taken holding a single name (which fits QV_MAX_PATH), or for a multiple
// selection the folder, then each file's name in it, each closed by a NUL and the list by one
// more. 1 cancelled, or refused after the message naming the file (71 opening, 84 saving); a
// failure with an error code is logged, and reported for saves and for a name longer than the
// program's paths. A save may name a file not made yet under a name the code page cannot
// carry: the safe save gives it that name (CodePageNameToSave). With OFN_OVERWRITEPROMPT the
// question whether to replace a file that exists comes after the dialog has closed, and No
// shows the dialog again. A name typed with a drive and no backslash ("c:name") is taken as
// the system takes it, in that drive's folder: the dialog's own when it is on that drive.
int FileDialogCallRun(FileDialogCall* call);
// The single choice into path (size bytes): 0 chosen; 1 not, a name longer than path holds
// refused with the dialog's "buffer too small" note.
int FileDialogCallChoose(FileDialogCall* call, char* path, size_t size);

// The shell's folder picker owned by owner, with title and the picker's BIF_ flags: 1 and out
// (QV_MAX_PATH bytes) the folder's 8-bit name; 0 cancelled, or a folder without such a name
// (said in message 71), out unchanged.
int BrowseForFolderName(HWND owner, const char* title, unsigned flags, char* out);
