// The Filmstrip menu's exports: the file dialogs in front of the GIF, MNG, FLIC and AVI
// writers, and the Animation File Parameters dialog ("GIFPARMS") that the GIF and MNG exports
// ask first. The dialogs take names up to QV_MAX_PATH and ask before replacing a file as the
// image save dialog does; the parameters dialog's close box cancels like its Cancel button.
// A second export while one runs is refused.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "animation/win/filmexport.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "services/win/msgdlg.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/flic.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "animation/animsettings.h"
#include "services/win/appwin.h"

// ---- Animation File Parameters ----

// 0..9999 read from the delay field; -1 for anything else.
static int32_t ReadDelay(HWND dialog)
{
    char text[80] = "", *end = nullptr;
    GetDlgItemTextA(dialog, IDC_ANIMPARMS_DELAY, text, sizeof text);
    long value = strtol(text, &end, 10);
    if (end == text || *end || value < 0 || value > 9999) return -1;
    return (int32_t)value;
}

static void ParmsInit(HWND dialog)
{
    SetDialogItemLong(dialog, IDC_ANIMPARMS_DELAY, AnimFileDelay);
    CheckDlgButton(dialog, IDC_ANIMPARMS_LOOPING, AnimFileLooping == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ANIMPARMS_PONGING, AnimFilePonging == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ANIMPARMS_COMMON, AnimFileCommonPalette == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetFocus(GetDlgItem(dialog, IDC_ANIMPARMS_DELAY));
}

static void ParmsOk(HWND dialog)
{
    int32_t delay = ReadDelay(dialog);
    if (delay < 0) {
        SetDialogItemLong(dialog, IDC_ANIMPARMS_DELAY, AnimFileDelay);
        SetFocus(GetDlgItem(dialog, IDC_ANIMPARMS_DELAY));
        return;
    }
    AnimFileDelay = delay;
    AnimFileLooping = IsDlgButtonChecked(dialog, IDC_ANIMPARMS_LOOPING) == BST_CHECKED;
    AnimFilePonging = IsDlgButtonChecked(dialog, IDC_ANIMPARMS_PONGING) == BST_CHECKED;
    AnimFileCommonPalette = IsDlgButtonChecked(dialog, IDC_ANIMPARMS_COMMON) == BST_CHECKED;
    AnimFileParmsCancelled = 0;
    EndDialog(dialog, 0);
}

static INT_PTR CALLBACK AnimFileParmsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: ParmsInit(dialog); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) ParmsOk(dialog);
        if (LOWORD(wParam) != IDCANCEL) return TRUE;
        AnimFileParmsCancelled = 1;
        EndDialog(dialog, 1);
        return TRUE;
    case WM_CLOSE:
        AnimFileParmsCancelled = 1;
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

int AnimFileParmsDialog(void)
{
    HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    if (DialogBoxParamA(instance, "GIFPARMS", FrameWindow, AnimFileParmsProc, 0) < 0) AnimFileParmsCancelled = 1;
    return AnimFileParmsCancelled;
}

int FilmWriteGifAnim(const char* fileName)
{
    if (AnimFileParmsDialog()) return 0;
    return FilmExportGif(fileName);
}

int FilmWriteMngAnim(const char* fileName)
{
    if (AnimFileParmsDialog()) return 0;
    return FilmExportMng(fileName);
}

// ---- The export dialogs ----

struct FilmExportKind {
    const char* Extension;
    const char* Filter;
    const char* Title;
    char* Folder;          // the settings key of the format's last folder
    int32_t Incomplete;    // empty slots get message 74 first
};

static const FilmExportKind GifExport = {".gif", "GIFs (*.GIF)\0*.GIF\0All Files (*.*)\0*.*\0", "Save GIF animation",
                                         FilmGIFPath, 0};
static const FilmExportKind MngExport = {".mng", "MNGs (*.MNG)\0*.MNG\0All Files (*.*)\0*.*\0", "Save MNG animation",
                                         FilmMNGPath, 0};
static const FilmExportKind FlicExport = {".flc", "FLICs (*.FLC)\0*.FLC\0All Files (*.*)\0*.*\0", "Save Film as FLIC",
                                          FilmFLCPath, 1};
static const FilmExportKind AviExport = {".avi", "AVI files (*.AVI)\0*.AVI\0All Files (*.*)\0*.*\0", "Save Film as AVI",
                                         FilmAVIPath, 1};

static int FilmHasEmptySlot(void)
{
    for (int32_t i = 0; i < TimeLineFrames(); i++)
        if (!FilmFrames[i]) return 1;
    return 0;
}

// A read-only file is left as it is, and said. 1 then.
static int RefuseReadOnly(const char* path)
{
    if (!SafeFileTargetReadOnly(path)) return 0;
    ShowNumberedMessage2(84, 0, path);
    return 1;
}

// The save dialog of the kind, started from the shared film file name; 0 and the name chosen
// (QV_MAX_PATH bytes), -1 without a film (after message 19), 1 cancelled or refused.
static int ChooseExportFile(char* path, const FilmExportKind& kind)
{
    if (!FilmHasFrames() || !ShowFilm) {
        ShowNumberedMessage(19, 0);
        return -1;
    }
    if (kind.Incomplete && FilmHasEmptySlot()) ShowNumberedMessage(74, 0);
    if (FilmFileName[0]) ForceFileExtension(FilmFileName, kind.Extension);
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH], chosen[DIALOG_PATH_SIZE];
    SplitPath(folder, name, extension, FilmFileName);
    if (kind.Folder[0]) snprintf(folder, sizeof folder, "%s", kind.Folder);
    // A name typed without an extension is given the type's, before the dialog asks whether
    // the file may be replaced.
    SaveDefaultExtension = kind.Extension + 1;
    int rc = FileDialog(chosen, folder, name, extension, kind.Title, kind.Filter, 0, 0);
    if (FrameWindow) UpdateWindow(FrameWindow);
    if (rc) return 1;
    // A name the writers could not hold is refused rather than cut.
    if (strlen(chosen) + strlen(kind.Extension) >= QV_MAX_PATH) {
        ShowNumberedMessage2(84, 0, chosen);
        return 1;
    }
    if (RefuseReadOnly(chosen)) return 1;
    snprintf(FilmFileName, QV_MAX_PATH, "%s", chosen);
    DirectoryOfPath(kind.Folder, chosen);
    snprintf(path, QV_MAX_PATH, "%s", chosen);
    return 0;
}

// One export at a time: each writer holds one file, and the progress of a running export
// (or its compression question) lets other commands run. 1 while one runs.
static int FilmExportRunning;

// The body with the argument, unless an export runs: then message 86 and 1.
static int OneExportAtATime(int (*body)(int), int argument)
{
    if (FilmExportRunning) {
        ShowNumberedMessage(86, 0);
        return 1;
    }
    FilmExportRunning = 1;
    int rc = body(argument);
    FilmExportRunning = 0;
    return rc;
}

static int SaveGifAnim(int)
{
    char path[QV_MAX_PATH];
    int rc = ChooseExportFile(path, GifExport);
    if (rc) return rc < 0 ? 0 : 1;
    FilmWriteGifAnim(path);
    return 0;
}

static int SaveMngAnim(int)
{
    char path[QV_MAX_PATH];
    int rc = ChooseExportFile(path, MngExport);
    if (rc) return rc < 0 ? 0 : 1;
    FilmWriteMngAnim(path);
    return 0;
}

static int SaveFlic(int)
{
    char path[QV_MAX_PATH];
    int rc = ChooseExportFile(path, FlicExport);
    if (rc) return rc < 0 ? 0 : 1;
    if (FilmStoreWhole() == 0) SaveFilmAsFlic(path, FilmFrames);
    return 0;
}

static int SaveAvi(int bits)
{
    char path[QV_MAX_PATH];
    int rc = ChooseExportFile(path, AviExport);
    if (rc) return rc < 0 ? 0 : 1;
    AppendExtensionIfMissing(path, ".avi");
    if (RefuseReadOnly(path)) return 1;
    if (FilmStoreWhole() == 0) SaveFilmAsAvi(path, FilmFrames, bits);
    return 0;
}

int FilmSaveGifAnimDialog(void)
{
    return OneExportAtATime(SaveGifAnim, 0);
}

int FilmSaveMngAnimDialog(void)
{
    return OneExportAtATime(SaveMngAnim, 0);
}

int FilmSaveFlicDialog(void)
{
    return OneExportAtATime(SaveFlic, 0);
}

int FilmSaveAviDialog(int bits)
{
    return OneExportAtATime(SaveAvi, bits);
}
