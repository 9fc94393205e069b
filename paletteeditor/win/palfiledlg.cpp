// The palette library's open and save dialogs: any palette kind the program reads comes in
// through the program's own reader; what is saved is always a RIFF palette. Both remember the
// palette folder, the last name and extension, and the open dialog's filter.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/safefile.h"
#include "paletteeditor/palpath.h"
#include "paletteeditor/win/pallibwin.h"
#include "services/win/dlgkit.h"
#include "services/win/widefiledlg.h"

enum { FILE_NAME_SIZE = 250, SAVE_FILTER_PAL = 2 };

static const char LoadFilter[] = "All Files (*.*)\0*.*\0*.PAL\0*.pal\0*.PA8\0*.pa8\0*.ACT\0*.act\0*.BMP\0*.bmp\0";
static const char SaveFilter[] = "All Files (*.*)\0*.*\0*.PAL\0*.pal\0*.PA8\0*.pa8\0";

static void RepaintOwner(void)
{
    if (!PalOwner) return;
    InvalidateRect(PalOwner, nullptr, TRUE);
    UpdateWindow(PalOwner);
}

// The folder, name and extension of a chosen file become the ones remembered.
static void RememberFile(const char* file, int nameWithExtension)
{
    char folder[PAL_PATH_SIZE], name[PAL_NAME_SIZE], base[PAL_NAME_SIZE], ext[PAL_EXT_SIZE];
    SplitPathName(file, folder, sizeof folder, name, sizeof name);
    SplitPathExt(file, nullptr, 0, base, sizeof base, ext, sizeof ext);
    snprintf(PalettePath, sizeof PalettePath, "%s", folder);
    snprintf(PalCurrent->Name, sizeof PalCurrent->Name, "%s", nameWithExtension ? name : base);
    snprintf(PalLastName, sizeof PalLastName, "%s", base);
    snprintf(PalLastExt, sizeof PalLastExt, "%s", ext);
}

static void StartName(char* file, const char* name)
{
    JoinPalettePath(PalettePath, name, PalLastExt, file, FILE_NAME_SIZE);
    size_t n = strlen(file);
    if (n && file[n - 1] == '\\') file[n - 1] = 0;
}

int PalLoadDialog(void)
{
    if (!PalCurrent) return PALDLG_CANCELLED;
    char file[FILE_NAME_SIZE], folder[PAL_PATH_SIZE];
    StartName(file, PalLastName);
    FileDialogCall call;
    FileDialogCallPrepare(&call, PalOwner, file, FileDialogStartFolder(folder, sizeof folder, PalettePath), nullptr,
                          LoadFilter, PalLastExt[0] ? PalLastExt : nullptr, 0, 0);
    call.Ofn.nFilterIndex = (DWORD)PalFilterIndex;
    if (FileDialogCallChoose(&call, file, sizeof file)) {
        RepaintOwner();
        return PALDLG_CANCELLED;
    }
    PalFilterIndex = (int32_t)call.Ofn.nFilterIndex;
    if (LoadPaletteFile(file, PalCurrent) != PALFILE_OK) return PALDLG_FAILED;
    RememberFile(file, 1);
    PalPathLoaded = 1;
    return PALDLG_DONE;
}

int PalSaveDialog(void)
{
    if (!PalCurrent) return PALDLG_CANCELLED;
    char file[FILE_NAME_SIZE], folder[PAL_PATH_SIZE];
    StartName(file, PalCurrent->Name);
    // A name typed without an extension takes the last one used, or that of the RIFF palette
    // written, so that the open dialog's "*.PAL" shows the file.
    FileDialogCall call;
    FileDialogCallPrepare(&call, PalOwner, file, FileDialogStartFolder(folder, sizeof folder, PalettePath), nullptr,
                          SaveFilter, PalLastExt[0] ? PalLastExt : "PAL", 1, 0);
    call.Ofn.nFilterIndex = SAVE_FILTER_PAL;
    call.Ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (FileDialogCallChoose(&call, file, sizeof file)) {
        RepaintOwner();
        return PALDLG_CANCELLED;
    }
    // A read-only file is left as it is, and said.
    if (SafeFileTargetReadOnly(file)) {
        PalHostMessage(84, file);
        return PALDLG_FAILED;
    }
    if (WriteRiffPalette(file, PalCurrent)) return PALDLG_FAILED;
    RememberFile(file, 0);
    return PALDLG_DONE;
}
