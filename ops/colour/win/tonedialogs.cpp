// The three tone dialogs of a view: "Contrast and Brightness" (Ctrl+A), "Levels" (Ctrl+L) and
// "Windowing" (Ctrl+W). Each adjusts the view's image through a 256-entry table from a private
// copy, so Cancel puts the image back exactly; OK leaves one undo level of the whole image. The
// tables are ops/colour/tone.cpp's; this file is the dialogs, the preview and the entry.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/tone.h"
#include "ops/colour/win/tonedialogs.h"
#include "ops/operationsettings.h"
#include "services/win/appwin.h"
#include "services/win/framehooks.h"

enum {
    TONE_NEUTRALIZE = 1034,
    TONE_PREVIEW = 1074,
    TONE_FULL_LEVELS = 1047,
    TONE_FULL = 1067,
    TONE_SUPPRESS = 1047
};

// One dialog's state.
struct ToneDialogState {
    ImageRecord* Image;        // the view's image being adjusted
    ImageRecord* Backup;       // the unadjusted copy
    int32_t PanX, PanY;        // image position at the preview's top left corner
    RECT PreviewRect;          // the preview in screen coordinates, one pixel inside its frame
    int32_t PreviewWidth, PreviewHeight;
    int32_t Drawing;           // re-entrancy guard of the preview drawing
    int32_t PreviewControl;
    int32_t ShownImage;        // -1 nothing yet, 0 the backup, 1 the adjusted image
    HBITMAP PreviewBitmap;     // the whole shown image
    HWND PreviewWindow;
    int32_t ViewIndex;
    ToneTableFn BuildTable;
};

// A value bar: its value, range, bar and text ids.
struct ToneBar {
    int32_t* Value;
    int32_t Minimum, Maximum;
    int32_t Bar, Text;
};

// What differs between the three dialogs.
struct ToneDialogKind {
    const char* Template;
    const char* UndoName;
    const char* BackupLabel;
    ToneTableFn BuildTable;
    void (*Defaults)(void);
    int32_t* FullSetting;
    int32_t FullControl;
    int32_t Page;
    ToneBar Bars[5];
    int32_t BarCount;
};

static const ToneDialogKind ToneKinds[3] = {
    {"CB_DLG", "Contrast and Brightness", "cbing_bu", ContrastBrightnessTable, ContrastBrightnessDefaults, &CBFull,
     TONE_FULL, 10,
     {{&ToneBrightness, 0, 200, 1148, 6011}, {&ToneContrast, 0, 200, 1149, 6012}}, 2},
    {"LEVELS_DLG", "Levels", "levels_bu", LevelsTable, LevelsDefaults, &LevelsFull, TONE_FULL_LEVELS, 25,
     {{&LevelsDarks, 0, 255, 1148, 6011},
      {&LevelsMidtones, 0, 255, 1149, 6012},
      {&LevelsLights, 0, 255, 1150, 6013},
      {&LevelsDarkLevel, 0, 255, 1151, 6014},
      {&LevelsLightLevel, 0, 255, 1152, 6015}},
     5},
    {"WINDOWING_DLG", "Window", "wndwing_bu", WindowingTable, WindowingDefaults, &WindowFull, TONE_FULL, 25,
     {{&WindowLevel, 0, 255, 1148, 6011}, {&WindowWidth, 0, 255, 1149, 6012}}, 2},
};
enum { TONE_CB, TONE_LEVELS, TONE_WINDOWING };

static ToneDialogState ToneStates[3];
static int32_t ToneRestore[3];          // 1 while the image must be put back when the dialog ends
static int32_t TonePan[3][5];           // panning flag, last x, last y, current x, current y
static int32_t ToneApplyGuard;          // the table application runs once at a time
static int32_t ToneRunning = -1;        // the dialog whose procedure runs (they are modal)

// ---- Shared routines ----

static void ToneSaveBackup(ToneDialogState* s)
{
    memcpy(s->Backup->Pixels, s->Image->Pixels, (size_t)s->Image->Width * (size_t)s->Image->Height * 4);
}

static void ToneRestoreBackup(ToneDialogState* s)
{
    memcpy(s->Image->Pixels, s->Backup->Pixels, (size_t)s->Image->Width * (size_t)s->Image->Height * 4);
}

static void ToneApplyTable(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ToneDialogState* s)
{
    if (ToneApplyGuard) return;
    ToneApplyGuard = 1;
    uint8_t table[256];
    s->BuildTable(table);
    ToneApplyRect(s->Image, s->Backup, x0, y0, x1, y1, table);
    ToneApplyGuard = 0;
}

// Every view of the image, and of its master when it is a layer, renders again.
static void ToneInvalidateImageViews(const ImageRecord* image)
{
    for (int32_t i = 0; ViewTable && i < ViewCount; i++) {
        const ImageRecord* shown = ViewTable[i].Image;
        if (!shown || (shown != image && !(image->IsLayer && shown == image->Master))) continue;
        ViewTable[i].NeedsRender = 1;
        InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
    }
}

static void ToneRefreshView(int32_t viewIndex)
{
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable[viewIndex].Image) return;
    ToneInvalidateImageViews(ViewTable[viewIndex].Image);
}

// ---- Preview ----

// A device bitmap of the whole image (R, G, B, A pixels become the screen's B, G, R).
static HBITMAP ToneImageBitmap(HWND window, const ImageRecord* image)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image->Width;
    info.bmiHeader.biHeight = -image->Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = GetDC(window);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window, dc);
    if (!bitmap || !bits) return bitmap;
    const uint8_t* p = image->Pixels;
    uint8_t* q = (uint8_t*)bits;
    size_t n = (size_t)image->Width * (size_t)image->Height;
    for (size_t i = 0; i < n; i++, p += 4, q += 4) {
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = 0;
    }
    return bitmap;
}

// The part of the bitmap at the pan, 1:1 inside the preview's one-pixel frame.
static void TonePreviewBlitTo(HDC dc, ToneDialogState* s)
{
    RECT frame = {0, 0, s->PreviewWidth + 2, s->PreviewHeight + 2};
    FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    if (!s->PreviewBitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s->PreviewBitmap);
    BitBlt(dc, 1, 1, s->PreviewWidth - 1, s->PreviewHeight - 1, memory, s->PanX, s->PanY, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

static void TonePreviewBlit(HWND, ToneDialogState* s)
{
    if (!s->PreviewWindow) return;
    HDC dc = GetDC(s->PreviewWindow);
    TonePreviewBlitTo(dc, s);
    ReleaseDC(s->PreviewWindow, dc);
}

static void TonePreviewDraw(HWND dialog, ToneDialogState* s, int32_t dx, int32_t dy, int rebuild, int32_t which)
{
    if (s->Drawing) return;
    s->Drawing = 1;
    if (which != s->ShownImage) rebuild = 1;
    s->ShownImage = which;
    s->PanX = TonePanClamp(s->PanX, dx, s->Image->Width, s->PreviewWidth);
    s->PanY = TonePanClamp(s->PanY, dy, s->Image->Height, s->PreviewHeight);
    if (rebuild) {
        if (s->PreviewBitmap) DeleteObject(s->PreviewBitmap);
        s->PreviewBitmap = ToneImageBitmap(dialog, which ? s->Image : s->Backup);
    }
    TonePreviewBlit(dialog, s);
    s->Drawing = 0;
}

static void TonePreviewRect(HWND dialog, ToneDialogState* s)
{
    s->PreviewWindow = GetDlgItem(dialog, s->PreviewControl);
    RECT r = {};
    if (s->PreviewWindow) GetWindowRect(s->PreviewWindow, &r);
    s->PreviewRect = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    s->PreviewWidth = r.right - r.left - 2;
    s->PreviewHeight = r.bottom - r.top - 2;
    if (s->PreviewWidth < 1) s->PreviewWidth = 1;
    if (s->PreviewHeight < 1) s->PreviewHeight = 1;
}

// The preview is an owner-drawn static: it draws itself from the adjusted image.
static void TonePreviewPaint(const DRAWITEMSTRUCT* item, ToneDialogState* s)
{
    if (item->CtlID == (UINT)s->PreviewControl) TonePreviewBlitTo(item->hDC, s);
}

static void ToneApplyPreviewOrFull(HWND dialog, ToneDialogState* s, int32_t full)
{
    if (full) {
        ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
        ToneRefreshView(s->ViewIndex);
    } else {
        ToneApplyTable(s->PanX, s->PanY, s->PanX + s->PreviewWidth, s->PanY + s->PreviewHeight, s);
    }
    TonePreviewDraw(dialog, s, 0, 0, 1, 1);
}

// The press point is in the dialog's client area; the preview's rectangle in screen terms.
static int InPreview(HWND dialog, ToneDialogState* s, LPARAM lParam)
{
    POINT p = {(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    ClientToScreen(dialog, &p);
    return PtInRect(&s->PreviewRect, p);
}

static void TonePreviewMouseDown(HWND dialog, int32_t kind, LPARAM lParam)
{
    ToneDialogState* s = &ToneStates[kind];
    if (!InPreview(dialog, s, lParam)) return;
    int32_t* pan = TonePan[kind];
    pan[0] = 1;
    pan[1] = pan[3] = (int16_t)LOWORD(lParam);
    pan[2] = pan[4] = (int16_t)HIWORD(lParam);
    TonePreviewDraw(dialog, s, 0, 0, 0, 0);
    SetCapture(dialog);
}

static void TonePreviewMouseMove(HWND dialog, int32_t kind, WPARAM wParam, LPARAM lParam)
{
    int32_t* pan = TonePan[kind];
    if (!pan[0] || !(wParam & MK_LBUTTON)) return;
    pan[3] = (int16_t)LOWORD(lParam);
    pan[4] = (int16_t)HIWORD(lParam);
    TonePreviewDraw(dialog, &ToneStates[kind], pan[1] - pan[3], pan[2] - pan[4], 0, 0);
    pan[1] = pan[3];
    pan[2] = pan[4];
}

static void TonePreviewMouseUp(HWND dialog, int32_t kind, LPARAM lParam)
{
    int32_t* pan = TonePan[kind];
    if (!pan[0]) return;
    pan[0] = 0;
    ToneDialogState* s = &ToneStates[kind];
    const ToneDialogKind& k = ToneKinds[kind];
    int32_t dx = pan[1] - (int16_t)LOWORD(lParam), dy = pan[2] - (int16_t)HIWORD(lParam);
    s->PanX = TonePanClamp(s->PanX, dx, s->Image->Width, s->PreviewWidth);
    s->PanY = TonePanClamp(s->PanY, dy, s->Image->Height, s->PreviewHeight);
    if (!*k.FullSetting)
        ToneApplyTable(s->PanX, s->PanY, s->PanX + s->PreviewWidth, s->PanY + s->PreviewHeight, s);
    TonePreviewDraw(dialog, s, 0, 0, 1, 1);
    if (*k.FullSetting) ToneRefreshView(s->ViewIndex);
    ReleaseCapture();
}

// ---- Bars ----

static void ShowBar(HWND dialog, const ToneBar& b)
{
    HWND bar = GetDlgItem(dialog, b.Bar);
    SetScrollRange(bar, SB_CTL, b.Minimum, b.Maximum, FALSE);
    SetScrollPos(bar, SB_CTL, *b.Value, TRUE);
    SetDlgItemInt(dialog, b.Text, (UINT)*b.Value, TRUE);
}

// A scroll code on the bar's value; the thumb codes leave the bar where the user put it.
static int ToneScrollbarStep(HWND dialog, HWND bar, WPARAM wParam, const ToneBar& b, int32_t page)
{
    int32_t code = LOWORD(wParam);
    int32_t thumb = (int16_t)HIWORD(wParam);
    if (!ToneScrollValue(b.Value, code, thumb, b.Minimum, b.Maximum, page)) return 0;
    if (code != SB_THUMBTRACK) SetScrollPos(bar, SB_CTL, *b.Value, TRUE);
    SetDlgItemInt(dialog, b.Text, (UINT)*b.Value, TRUE);
    return 1;
}

static void ToneFullToggle(HWND dialog, ToneDialogState* s, int32_t* full, int ticked)
{
    *full = ticked;
    if (ticked)
        ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
    else
        ToneRestoreBackup(s);
    ToneRefreshView(s->ViewIndex);
    TonePreviewDraw(dialog, s, 0, 0, 1, 1);
}

// ---- The dialog procedure, one shape for all three ----

static void ToneInit(HWND dialog, int32_t kind)
{
    ToneDialogState* s = &ToneStates[kind];
    const ToneDialogKind& k = ToneKinds[kind];
    k.Defaults();
    for (int32_t i = 0; i < k.BarCount; i++) ShowBar(dialog, k.Bars[i]);
    CheckDlgButton(dialog, k.FullControl, *k.FullSetting ? BST_CHECKED : BST_UNCHECKED);
    if (kind == TONE_WINDOWING) CheckDlgButton(dialog, TONE_SUPPRESS, WindowCWhite ? BST_CHECKED : BST_UNCHECKED);
    ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
    s->PreviewControl = TONE_PREVIEW;
    TonePreviewRect(dialog, s);
    s->PanX = s->PanY = 0;
    s->PreviewBitmap = nullptr;
    s->ShownImage = -1;
    ToneApplyPreviewOrFull(dialog, s, *k.FullSetting);
}

static void ToneNeutralize(HWND dialog, int32_t kind)
{
    ToneDialogState* s = &ToneStates[kind];
    const ToneDialogKind& k = ToneKinds[kind];
    k.Defaults();
    for (int32_t i = 0; i < k.BarCount; i++) ShowBar(dialog, k.Bars[i]);
    ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
    TonePreviewDraw(dialog, s, 0, 0, 1, 1);
    if (*k.FullSetting) ToneRefreshView(s->ViewIndex);
}

static void ToneCommand(HWND dialog, int32_t kind, int32_t control)
{
    ToneDialogState* s = &ToneStates[kind];
    const ToneDialogKind& k = ToneKinds[kind];
    int ticked = IsDlgButtonChecked(dialog, control) == BST_CHECKED;
    if (control == IDOK) {
        ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
        ToneRestore[kind] = 0;
        if (kind == TONE_LEVELS) ToneRefreshView(s->ViewIndex);
        EndDialog(dialog, IDOK);
    } else if (control == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (control == TONE_NEUTRALIZE) {
        ToneNeutralize(dialog, kind);
    } else if (control == k.FullControl) {
        ToneFullToggle(dialog, s, k.FullSetting, ticked);
    } else if (kind == TONE_WINDOWING && control == TONE_SUPPRESS) {
        WindowCWhite = ticked;
        ToneApplyPreviewOrFull(dialog, s, *k.FullSetting);
    }
}

static void ToneHScroll(HWND dialog, int32_t kind, WPARAM wParam, LPARAM lParam)
{
    const ToneDialogKind& k = ToneKinds[kind];
    int32_t id = GetDlgCtrlID((HWND)lParam);
    for (int32_t i = 0; i < k.BarCount; i++)
        if (k.Bars[i].Bar == id && ToneScrollbarStep(dialog, (HWND)lParam, wParam, k.Bars[i], k.Page))
            ToneApplyPreviewOrFull(dialog, &ToneStates[kind], *k.FullSetting);
}

static INT_PTR ToneDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int32_t kind)
{
    switch (message) {
    case WM_INITDIALOG: ToneInit(dialog, kind); return TRUE;
    case WM_HSCROLL: ToneHScroll(dialog, kind, wParam, lParam); return TRUE;
    case WM_COMMAND: ToneCommand(dialog, kind, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    case WM_DRAWITEM: TonePreviewPaint((const DRAWITEMSTRUCT*)lParam, &ToneStates[kind]); return TRUE;
    case WM_LBUTTONDOWN: TonePreviewMouseDown(dialog, kind, lParam); return TRUE;
    case WM_MOUSEMOVE: TonePreviewMouseMove(dialog, kind, wParam, lParam); return TRUE;
    case WM_LBUTTONUP: TonePreviewMouseUp(dialog, kind, lParam); return TRUE;
    case WM_DESTROY:
        if (ToneStates[kind].PreviewBitmap) DeleteObject(ToneStates[kind].PreviewBitmap);
        ToneStates[kind].PreviewBitmap = nullptr;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK ContrastBrightnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ToneDlgProc(dialog, message, wParam, lParam, TONE_CB);
}

INT_PTR CALLBACK LevelsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ToneDlgProc(dialog, message, wParam, lParam, TONE_LEVELS);
}

INT_PTR CALLBACK WindowingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ToneDlgProc(dialog, message, wParam, lParam, TONE_WINDOWING);
}

static const DLGPROC ToneProcs[3] = {ContrastBrightnessDlgProc, LevelsDlgProc, WindowingDlgProc};

static INT_PTR ToneDialog(int32_t kind)
{
    return DialogBoxParamA(AppInstance, ToneKinds[kind].Template, FrameWindow, ToneProcs[kind], 0);
}

// ---- Entry ----

// OK keeps the adjusted picture as a run does: the level is taken only now, of the picture as
// it was, so a Cancel leaves the undo stack (and the oldest level a capture may push out)
// alone; the picture counts as changed. When no level can be had the capture has said so,
// and the adjustment the user asked for is kept without one.
static void ToneKeep(ToneDialogState* s, const ToneDialogKind& k)
{
    UndoDropRedo(s->Image);
    UndoLabelOverride = 1;
    snprintf(UndoLabelText, sizeof UndoLabelText, "%s", k.UndoName);
    if (CaptureUndo(0, 0, s->Image->Width - 1, s->Image->Height - 1, s->Image) == 0)
        ImageUnlock(CurrentUndoCapture);
    UndoLabelOverride = 0;
    ToneApplyTable(0, 0, s->Image->Width, s->Image->Height, s);
    s->Image->ChangeCount++;
}

static void ToneRun(HostWindow window, int32_t kind)
{
    if (ToneRunning >= 0) return;
    ToneDialogState* s = &ToneStates[kind];
    const ToneDialogKind& k = ToneKinds[kind];
    *s = {};
    s->BuildTable = k.BuildTable;
    s->ViewIndex = ViewIndexFromWindow(window);
    if (s->ViewIndex < 0 || s->ViewIndex >= ViewCount || ViewTable[s->ViewIndex].Window != window) return;
    s->Image = ViewTable[s->ViewIndex].Image;
    if (!s->Image) return;
    int reopen = OpPanelDialog != nullptr;
    if (reopen) FrameHooks.ClosePanelBeforeDialog();
    s->Backup = ImageCreate(s->Image->Width, s->Image->Height, k.BackupLabel);
    if (s->Backup) {
        int backupLocked = ImageLock(s->Backup) == 0;
        int imageLocked = backupLocked && ImageLock(s->Image) == 0;
        if (imageLocked) {
            ToneRestore[kind] = 1;
            ToneSaveBackup(s);
            ToneRunning = kind;
            ToneDialog(kind);
            ToneRunning = -1;
            ToneRestoreBackup(s);
            if (!ToneRestore[kind]) ToneKeep(s, k);
            ToneRefreshView(s->ViewIndex);
            ImageUnlock(s->Image);
        }
        if (backupLocked) ImageUnlock(s->Backup);
        ImageDestroy(s->Backup);
        s->Backup = nullptr;
    }
    if (reopen && !OpPanelDialog) OpenOpPanel(CurrentOpId, CurrentOpId);
    if (reopen) SetFocus(window);
}

void RunContrastBrightness(HostWindow window)
{
    ToneRun(window, TONE_CB);
}

void RunLevels(HostWindow window)
{
    ToneRun(window, TONE_LEVELS);
}

void RunWindowing(HostWindow window)
{
    ToneRun(window, TONE_WINDOWING);
}
