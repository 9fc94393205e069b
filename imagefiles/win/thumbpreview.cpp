// The open dialog's preview panel: the thumbnail of the selected file (from the cache or made
// on the spot), its switches, "Re-thumb" and "Clean Old Thumbs", and the screen bitmap the
// preview paints, rendered at the views' display depth.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "core/image.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/win/viewwin.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/widenames.h"

enum { PREVIEW_SIDE = 63 };

static HBITMAP PreviewBitmap;     // what the panel shows, null when nothing
static HPALETTE PreviewPalette;   // the palette the last bitmap was realised with

// The palette depths need a logical palette; 24, 16 and 32 bits use their colours directly.
static int DirectColorDepth(void)
{
    return DisplayDepthMode == 0 || DisplayDepthMode == 6 || DisplayDepthMode == 8;
}

static HBITMAP BitmapFromDib(HDC dc, const BITMAPINFOHEADER* header)
{
    const BYTE* bits = (const BYTE*)header + header->biSize + 4 * header->biClrUsed;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, header->biHeight);
    if (!bitmap) return nullptr;
    HGLOBAL indexBlock = nullptr;
    HPALETTE previous = nullptr;
    if (!DirectColorDepth()) {
        if (PreviewPalette) DeleteObject(PreviewPalette);
        PreviewPalette = DibCreateLogicalPalette(header);
        if (PreviewPalette) {
            previous = SelectPalette(dc, PreviewPalette, FALSE);
            RealizePalette(dc);
        }
        indexBlock = DibMakePaletteIndexTable(header);
    }
    const void* indices = indexBlock ? GlobalLock(indexBlock) : nullptr;
    if (indices)
        SetDIBits(dc, bitmap, 0, (UINT)header->biHeight, bits, (const BITMAPINFO*)indices, DIB_PAL_COLORS);
    else
        SetDIBits(dc, bitmap, 0, (UINT)header->biHeight, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS);
    if (indexBlock) {
        GlobalUnlock(indexBlock);
        GlobalFree(indexBlock);
    }
    // The screen DC goes back without our palette, so the next call can delete it.
    if (previous) SelectPalette(dc, previous, FALSE);
    return bitmap;
}

HBITMAP CreateImageBitmap(ImageRecord* image)
{
    if (!image) return nullptr;
    void* dib = RenderImageToDib(image, nullptr, nullptr, DisplayDepthMode, 0, image->Height - 1, -1);
    if (!dib) return nullptr;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)DibMemory.Lock(dib);
    HBITMAP bitmap = nullptr;
    if (header) {
        HDC dc = GetDC(nullptr);
        bitmap = BitmapFromDib(dc, header);
        ReleaseDC(nullptr, dc);
        DibMemory.Unlock(dib);
    }
    DibMemory.Free(dib);
    return bitmap;
}

void PreviewBitmapFree(void)
{
    if (PreviewBitmap) DeleteObject(PreviewBitmap);
    PreviewBitmap = nullptr;
}

// The preview's square in the panel: where control 1074 stands.
static POINT PreviewOrigin(HWND panel)
{
    RECT r = {};
    HWND frame = GetDlgItem(panel, IDC_PREVIEW_PICTURE);
    if (frame) {
        GetWindowRect(frame, &r);
        MapWindowPoints(nullptr, panel, (POINT*)&r, 2);
    }
    return POINT{r.left, r.top};
}

void PreviewSetImage(HWND panel, int failed, ImageRecord* image)
{
    PreviewBitmapFree();
    HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    if (failed)
        PreviewBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_THUMB_BAD));
    else
        PreviewBitmap = CreateImageBitmap(image);
    // A layered image takes its hidden layers with it.
    if (image) ImageDestroy(image);
    // The square wherever the panel stands: the open dialog puts its own controls above it.
    POINT at = PreviewOrigin(panel);
    RECT square = {at.x, at.y, at.x + PREVIEW_SIDE, at.y + PREVIEW_SIDE};
    InvalidateRect(panel, &square, TRUE);
}

static void ShowInPanel(void* panel, int failed, ImageRecord* image)
{
    PreviewSetImage((HWND)panel, failed, image);
}

void PreviewPaint(HWND panel, HDC dc)
{
    POINT at = PreviewOrigin(panel);
    RECT square = {at.x, at.y, at.x + PREVIEW_SIDE, at.y + PREVIEW_SIDE};
    FillRect(dc, &square, (HBRUSH)GetStockObject(BLACK_BRUSH));
    if (!PreviewBitmap) return;
    BITMAP info;
    if (!GetObjectA(PreviewBitmap, sizeof info, &info)) return;
    HPALETTE previous = PreviewPalette ? SelectPalette(dc, PreviewPalette, FALSE) : nullptr;
    if (PreviewPalette) RealizePalette(dc);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, PreviewBitmap);
    if (info.bmWidth < PREVIEW_SIDE + 1) {
        BitBlt(dc, at.x + (PREVIEW_SIDE - info.bmWidth) / 2, at.y + (PREVIEW_SIDE - info.bmHeight) / 2, info.bmWidth,
               info.bmHeight, memory, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, at.x, at.y, PREVIEW_SIDE, PREVIEW_SIDE, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    if (previous) SelectPalette(dc, previous, FALSE);
}

// ---- The panel ----

static void SetBox(HWND panel, int id, int32_t on)
{
    CheckDlgButton(panel, id, on ? BST_CHECKED : BST_UNCHECKED);
}

static void ShowSwitches(HWND panel)
{
    SetBox(panel, IDC_PREVIEW_CREATE, ShowThumbs);
    SetBox(panel, IDC_PREVIEW_SAVE_FAST, FastThumbs);
    SetBox(panel, IDC_PREVIEW_USE_FAST, UseFThumbs);
    SetBox(panel, IDC_PREVIEW_PROPORTIONAL, ThumbProp);
    SetBox(panel, IDC_PREVIEW_OVER_LAN, ShowThumbs && ThumbOLan);
    EnableWindow(GetDlgItem(panel, IDC_PREVIEW_RETHUMB), FastThumbs != 0);
    EnableWindow(GetDlgItem(panel, IDC_PREVIEW_OVER_LAN), ShowThumbs != 0);
}

static void Redraw(HWND panel)
{
    if (LastFileName[0]) MakeThumbnail(panel);
}

static void Rethumb(HWND panel)
{
    if (!FastThumbs) {
        MessageBoxA(panel, "\"Make Fast Thumbs\" must be checked.", "Cannot Complete Process...", MB_OK);
        return;
    }
    MakeThumbnail(nullptr);
    MakeThumbnail(panel);
}

// One row per check box: its setting and when the preview is drawn again.
enum { REDRAW_NEVER = 0, REDRAW_ALWAYS, REDRAW_WHEN_SHOWN };
struct PreviewSwitch {
    int Id;
    int32_t* Setting;
    int Redraw;
};
static const PreviewSwitch PreviewSwitches[] = {
    // Id                        Setting      Redraw
    {IDC_PREVIEW_CREATE,         &ShowThumbs, REDRAW_WHEN_SHOWN},
    {IDC_PREVIEW_PROPORTIONAL,   &ThumbProp,  REDRAW_WHEN_SHOWN},
    {IDC_PREVIEW_OVER_LAN,       &ThumbOLan,  REDRAW_ALWAYS},
    {IDC_PREVIEW_USE_FAST,       &UseFThumbs, REDRAW_ALWAYS},
    {IDC_PREVIEW_SAVE_FAST,      &FastThumbs, REDRAW_NEVER},
};

static void SwitchClicked(HWND panel, const PreviewSwitch& s)
{
    *s.Setting = IsDlgButtonChecked(panel, s.Id) == BST_CHECKED ? 1 : 0;
    if (s.Id == IDC_PREVIEW_CREATE) EnableWindow(GetDlgItem(panel, IDC_PREVIEW_OVER_LAN), ShowThumbs != 0);
    if (s.Id == IDC_PREVIEW_SAVE_FAST) EnableWindow(GetDlgItem(panel, IDC_PREVIEW_RETHUMB), FastThumbs != 0);
    if (s.Redraw == REDRAW_ALWAYS || (s.Redraw == REDRAW_WHEN_SHOWN && ShowThumbs)) Redraw(panel);
}

static void PreviewCommand(HWND panel, int id)
{
    if (id == IDC_PREVIEW_RETHUMB) {
        Rethumb(panel);
        return;
    }
    if (id == IDC_PREVIEW_CLEAN) {
        DeleteFolderThumbnails();
        return;
    }
    for (const PreviewSwitch& s : PreviewSwitches)
        if (s.Id == id) SwitchClicked(panel, s);
}

// The dialog's folder as the program's name of it, in LastFileFolder; the wide form into
// folder (MAX_PATH). Empty when it has none.
static void TakeDialogFolder(HWND dialog, wchar_t* folder)
{
    folder[0] = 0;
    LastFileFolder[0] = 0;
    if (SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)folder) > MAX_PATH ||
        CodePageFileName(LastFileFolder, sizeof LastFileFolder, folder))
        folder[0] = LastFileFolder[0] = 0;
}

static void PreviewNotify(HWND panel, const OFNOTIFYW* notice)
{
    HWND dialog = GetParent(panel);
    wchar_t folder[MAX_PATH];
    if (notice->hdr.code == CDN_FOLDERCHANGE) {
        LastFileName[0] = 0;
        TakeDialogFolder(dialog, folder);
    } else if (notice->hdr.code == CDN_SELCHANGE) {
        // The file chosen, by the name the program opens it under in that folder.
        LastFileName[0] = 0;
        wchar_t name[MAX_PATH] = L"", full[2 * MAX_PATH];
        TakeDialogFolder(dialog, folder);
        if (folder[0] && SendMessageW(dialog, CDM_GETSPEC, MAX_PATH, (LPARAM)name) <= MAX_PATH && name[0] &&
            CodePageNameInFolder(LastFileName, full, 2 * MAX_PATH, folder, name, LastFileFolder,
                                 strlen(LastFileFolder)) != 0)
            LastFileName[0] = 0;
        if (LastFileName[0] && (ShowThumbs || UseFThumbs)) MakeThumbnail(panel);
    } else if (notice->hdr.code == CDN_HELP) {
        HelpForWindowTitle(dialog);
    }
}

UINT_PTR CALLBACK OpenDialogPreviewHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        ShowSwitches(panel);
        ThumbPreviewShow = ShowInPanel;
        // FALSE: the dialog keeps the keyboard in its file name, where typed letters belong.
        return FALSE;
    case WM_NOTIFY: PreviewNotify(panel, (const OFNOTIFYW*)lParam); return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) PreviewCommand(panel, LOWORD(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        PreviewPaint(panel, dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    case WM_DESTROY:
        PreviewBitmapFree();
        ThumbPreviewShow = nullptr;
        return 0;
    }
    return 0;
}
