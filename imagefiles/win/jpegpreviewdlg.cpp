// "JPEG Save Quality Preview" (JPEGLIVE): the source, the JPEG it becomes at the chosen
// quality and their amplified difference side by side, scrolled together with the arrows or by
// dragging; "Save" goes on to Save Image As with JPEG chosen.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "services/win/msgdlg.h"
#include "imagefiles/jpegpreview.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/win/filedlg.h"
#include "qv_res.h"
#include "imagefiles/filesettings.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "imagefiles/loadcmds.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

// Runs the preview as a modal dialog around one shared record, JpegPreview, which holds the
// images, the scroll offset and the frame size. JpegQualityPreview puts the source there and
// OnInit sets up the rest. A new compression, gain or position ends in JpegPreviewReadout, which
// draws the three frames from cached bitmaps and remakes these only when asked to. The quality is
// edited in the global JPEGQuality itself. Finish frees the bitmaps and sets Accepted, which
// JpegQualityPreview reads once the dialog is over.
static HBITMAP PreviewBitmaps[3];   // source, compressed, difference
static HBITMAP ArrowBitmaps[4];     // up, right, down, left
static const int PreviewFrames[3] = {IDC_JPEGLIVE_SOURCE, IDC_JPEGLIVE_COMPRESSED, IDC_JPEGLIVE_DELTA};
static const int ArrowButtons[4] = {IDC_JPEGLIVE_UP, IDC_JPEGLIVE_RIGHT, IDC_JPEGLIVE_DOWN, IDC_JPEGLIVE_LEFT};
static const int ArrowBitmapIds[4] = {IDB_ARROW_UP, IDB_ARROW_RIGHT, IDB_ARROW_DOWN, IDB_ARROW_LEFT};
static POINT DragLast;

// Clearing each handle lets a repeated call find nothing to delete and makes JpegPreviewBlit skip
// the frame.
void JpegPreviewFreeBitmaps(void)
{
    for (HBITMAP& b : PreviewBitmaps) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

// The image is locked only while it is rendered; the bitmap belongs to the caller. Null stands for
// no image, a failed lock or a failed render.
static HBITMAP BitmapOf(ImageRecord* image)
{
    if (!image || ImageLock(image)) return nullptr;
    HBITMAP bitmap = CreateImageBitmap(image);
    ImageUnlock(image);
    return bitmap;
}

void JpegPreviewBlit(HWND control, HBITMAP bitmap)
{
    if (!control || !bitmap) return;
    HDC dc = GetDC(control);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetMapMode(memory, MM_TEXT);
    const JpegPreviewRecord& p = JpegPreview;
    // The scroll offset is the corner of the bitmap that lands at the frame's top left. OnInit
    // stores the frame size one too large, so the 1 comes off here: edges at 10 and 210 give
    // FrameWidth 201 and a copy 200 pixels wide.
    BitBlt(dc, 0, 0, p.FrameWidth - 1, p.FrameHeight - 1, memory, p.ScrollX, p.ScrollY, SRCCOPY);
    // The bitmap must leave the memory DC, because it stays cached and a bitmap still selected
    // into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(control, dc);
}

// Moves the shared offset by dx and dy, then draws all three frames with it, which keeps them on
// the same part of the picture. Pass rerender after an image has changed, since the cached bitmaps
// would otherwise still show the old one; plain scrolling does without it.
void JpegPreviewReadout(HWND dialog, int32_t dx, int32_t dy, int rerender, int texts)
{
    JpegPreviewScroll(dx, dy);
    if (rerender) {
        JpegPreviewFreeBitmaps();
        PreviewBitmaps[0] = BitmapOf(JpegPreview.Source);
        PreviewBitmaps[1] = BitmapOf(JpegPreview.Compressed);
        // A difference means nothing without a compressed image, so Delta is then not shown even
        // if the record holds one.
        PreviewBitmaps[2] = JpegPreview.Compressed ? BitmapOf(JpegPreview.Delta) : nullptr;
    }
    for (int k = 0; k < 3; k++) JpegPreviewBlit(GetDlgItem(dialog, PreviewFrames[k]), PreviewBitmaps[k]);
    if (texts) {
        char sizes[128], time[128];
        JpegPreviewTexts(sizes, time);
        SetDlgItemTextA(dialog, IDC_JPEGLIVE_SIZES, sizes);
        SetDlgItemTextA(dialog, IDC_JPEGLIVE_TIME, time);
    }
}

// A file the preview did not make is overwritten only when the user says so.
static int MayWriteTemp(HWND dialog)
{
    char path[QV_MAX_PATH];
    if (JpegPreviewTempTarget(path) == JPEGTEMP_WRITE) return 1;
    char question[QV_MAX_PATH + 64];
    StringTableCompose(question, sizeof question, STR_ASK_REPLACE_PREVIEW, 0, path);
    if (MessageBoxA(dialog, question, "JPEG Preview", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    // The path agreed to is noted in the record before JpegPreviewCompress runs.
    snprintf(JpegPreview.Allowed, sizeof JpegPreview.Allowed, "%s", path);
    return 1;
}

// When the user refuses the overwrite nothing is compressed, but the frames and texts are still
// refreshed from the images at hand.
static void Compress(HWND dialog)
{
    if (MayWriteTemp(dialog)) JpegPreviewCompress();
    JpegPreviewReadout(dialog, 0, 0, 1, 1);
}

static void ShowQuality(HWND dialog)
{
    SetScrollPos(GetDlgItem(dialog, IDC_JPEGLIVE_QUALITY), SB_CTL, JPEGQuality, TRUE);
    SetDialogItemLong(dialog, IDC_JPEGLIVE_QUALITY_VALUE, JPEGQuality);
}

static void OnInit(HWND dialog)
{
    JpegPreviewRecord& p = JpegPreview;
    HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    for (int k = 0; k < 4; k++) {
        ArrowBitmaps[k] = LoadBitmapA(instance, MAKEINTRESOURCEA(ArrowBitmapIds[k]));
        SendDlgItemMessageA(dialog, ArrowButtons[k], BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)ArrowBitmaps[k]);
    }
    SetDialogItemLong(dialog, IDC_JPEGLIVE_GAIN, p.Gain);
    SetDialogItemLong(dialog, IDC_JPEGLIVE_CHROMA_VALUE, JPEGChromaSS);
    // The path itself is not used here; the call comes before TempName is shown in its field.
    if (!p.TempName[0]) {
        char path[QV_MAX_PATH];
        JpegPreviewTempTarget(path);
    }
    // One character less than the buffer, which leaves room for the closing NUL.
    SendDlgItemMessageA(dialog, IDC_JPEGLIVE_TEMPNAME, EM_LIMITTEXT, sizeof p.TempName - 1, 0);
    SetDlgItemTextA(dialog, IDC_JPEGLIVE_TEMPNAME, p.TempName);
    RECT frame;
    // The source frame's size serves all three frames. It must be known before the first readout,
    // which draws with it.
    GetWindowRect(GetDlgItem(dialog, IDC_JPEGLIVE_SOURCE), &frame);
    p.FrameWidth = frame.right - frame.left + 1;
    p.FrameHeight = frame.bottom - frame.top + 1;
    p.ScrollX = p.ScrollY = 0;
    // Three bytes a pixel. The cast comes before the multiplication so that it runs in 64 bits:
    // 40000 by 40000 pixels make 4,800,000,000 bytes, too many for 32.
    p.SourceSize = (int64_t)p.Source->Width * p.Source->Height * 3;
    // With nothing compressed yet, the first readout has a bitmap for the source frame alone.
    p.Compressed = nullptr;
    // The bar works on JPEGQuality directly, so the value from before the dialog is put aside
    // first.
    p.SavedQuality = JPEGQuality;
    JPEGQuality = p.PreviewQuality;
    SetScrollRange(GetDlgItem(dialog, IDC_JPEGLIVE_QUALITY), SB_CTL, 0, 100, FALSE);
    ShowQuality(dialog);
    p.Accepted = 0;
    p.Dragging = 0;
    // "JPEG Preview Autotest" off: the preview waits for the Test button.
    p.LiveUpdate = PreferenceTable[PREF_JPEG_PREVIEW_AUTOTEST].Value ? 1 : 0;
    JpegPreviewReadout(dialog, 0, 0, 1, 1);
    if (p.LiveUpdate) Compress(dialog);
}

static void OnQualityScroll(HWND dialog, int code, int thumb)
{
    JpegPreview.Dragging = 0;
    int32_t q = JPEGQuality;
    switch (code) {
    case SB_LINELEFT: q -= 1; break;
    case SB_LINERIGHT: q += 1; break;
    case SB_PAGELEFT: q -= 10; break;
    case SB_PAGERIGHT: q += 10; break;
    case SB_THUMBPOSITION: q = thumb; break;
    case SB_THUMBTRACK:
        // Only the number follows the thumb while it is dragged.
        JPEGQuality = ClampInt(thumb, 0, 100);
        SetDialogItemLong(dialog, IDC_JPEGLIVE_QUALITY_VALUE, JPEGQuality);
        return;
    default: return;
    }
    // Steps may overshoot and are cut here: 95 paged right gives 105, stored as 100. Unlike thumb
    // tracking, this path also compresses again when live update is on.
    JPEGQuality = ClampInt(q, 0, 100);
    ShowQuality(dialog);
    if (JpegPreview.LiveUpdate) Compress(dialog);
}

// A positive step moves the view right or down over the picture, so the picture itself shifts the
// other way.
static void Arrow(HWND dialog, int id)
{
    int32_t step = JpegPreviewArrowStep(IsShiftDown(), IsAltDown(), IsCtrlDown());
    int32_t dx = id == IDC_JPEGLIVE_RIGHT ? step : id == IDC_JPEGLIVE_LEFT ? -step : 0;
    int32_t dy = id == IDC_JPEGLIVE_DOWN ? step : id == IDC_JPEGLIVE_UP ? -step : 0;
    JpegPreviewReadout(dialog, dx, dy, 0, 1);
}

static void GainChanged(HWND dialog)
{
    int32_t gain = ClampInt(DlgItemGetInt(dialog, IDC_JPEGLIVE_GAIN, nullptr, 0), 0, 100);
    // An edit that leaves the clamped gain unchanged, such as 100 typed on to 1000, needs no new
    // difference.
    if (gain == JpegPreview.Gain) return;
    JpegPreview.Gain = gain;
    // The gain affects only the difference, so that is made again without another compression.
    JpegPreviewDelta();
    JpegPreviewReadout(dialog, 0, 0, 1, 1);
}

static void Chroma(HWND dialog)
{
    int32_t before = JPEGChromaSS;
    RunModalDialog(JpegChromaDlgProc, "JPEGCHROMASS");
    SetDialogItemLong(dialog, IDC_JPEGLIVE_CHROMA_VALUE, JPEGChromaSS);
    // Cancel in the chroma dialog puts the old value back, so comparing the values is enough to
    // tell whether to compress again.
    if (JPEGChromaSS != before && JpegPreview.LiveUpdate) Compress(dialog);
}

static void Finish(HWND dialog, int16_t accepted)
{
    JpegPreview.Dragging = 0;
    JpegPreviewFreeBitmaps();
    JpegPreviewClose();
    // Set after JpegPreviewClose, so the answer JpegQualityPreview reads is the one given here.
    JpegPreview.Accepted = accepted;
    EndDialog(dialog, accepted);
}

static INT_PTR OnCommand(HWND dialog, int id, int code)
{
    if (id != IDC_JPEGLIVE_CHROMA) JpegPreview.Dragging = 0;
    switch (id) {
    case IDOK: Finish(dialog, 1); return TRUE;
    case IDCANCEL: Finish(dialog, 0); return TRUE;
    case IDC_JPEGLIVE_TEST: Compress(dialog); return TRUE;
    case IDC_JPEGLIVE_UP:
    case IDC_JPEGLIVE_RIGHT:
    case IDC_JPEGLIVE_DOWN:
    case IDC_JPEGLIVE_LEFT: Arrow(dialog, id); return TRUE;
    case IDC_JPEGLIVE_GAIN:
        if (code == EN_CHANGE) GainChanged(dialog);
        return TRUE;
    // The record follows the field at every edit, without waiting for the Test button.
    case IDC_JPEGLIVE_TEMPNAME:
        if (code == EN_CHANGE)
            GetDlgItemTextA(dialog, id, JpegPreview.TempName, sizeof JpegPreview.TempName);
        return TRUE;
    case IDC_JPEGLIVE_CHROMA: Chroma(dialog); return TRUE;
    }
    return FALSE;
}

static void DragTo(HWND dialog, LPARAM lParam)
{
    // The casts keep the sign: with the mouse captured, a point left of or above the dialog is
    // negative, and -5 would otherwise read as 65531.
    POINT now = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // Old minus new makes the picture follow the hand: from x 120 to 130 gives dx -10, so the
    // offset goes back and the picture moves right. The texts are left alone while dragging.
    JpegPreviewReadout(dialog, DragLast.x - now.x, DragLast.y - now.y, 0, 0);
    DragLast = now;
}

INT_PTR CALLBACK JpegPreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnInit(dialog); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // This pair validates the window, which stops WM_PAINT from repeating; the drawing after
        // it uses DCs of the frames themselves.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        // The frames have painted their borders by now; the pictures go over them.
        JpegPreviewReadout(dialog, 0, 0, 0, 1);
        return TRUE;
    }
    case WM_HSCROLL:
        if ((HWND)lParam == GetDlgItem(dialog, IDC_JPEGLIVE_QUALITY)) OnQualityScroll(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_LBUTTONDOWN:
        if (!JpegPreview.Dragging) {
            JpegPreview.Dragging = 1;
            DragLast = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            // Capture brings the moves and the release here even when the mouse leaves the dialog.
            SetCapture(dialog);
        }
        return TRUE;
    case WM_MOUSEMOVE:
        if (JpegPreview.Dragging && (wParam & MK_LBUTTON)) DragTo(dialog, lParam);
        return TRUE;
    case WM_LBUTTONUP:
        if (JpegPreview.Dragging) {
            JpegPreview.Dragging = 0;
            DragTo(dialog, lParam);
            ReleaseCapture();
        }
        return TRUE;
    case WM_HELP: ShowHelpTopic("jpeg preview dialog"); return TRUE;
    case WM_CLOSE: Finish(dialog, 0); return TRUE;
    case WM_DESTROY:
        // BM_SETIMAGE does not hand the bitmaps over to the buttons, so they are deleted here.
        for (HBITMAP& b : ArrowBitmaps) {
            if (b) DeleteObject(b);
            b = nullptr;
        }
        return FALSE;
    }
    return FALSE;
}

// The image stays the caller's; the record refers to it only while the dialog runs. The result is
// 0 whether the preview was accepted or not.
int JpegQualityPreview(ImageRecord* image)
{
    if (!image) return 0;
    JpegPreview.Source = image;
    RunModalDialog(JpegPreviewDlgProc, "JPEGLIVE");
    JpegPreview.Source = nullptr;
    if (JpegPreview.Accepted) {
        image->FileType = FILETYPE_JPEG;
        // The save-options panel starts from SaveType, SaveDepth and JPEGQuality, so they are set
        // before the save dialog is called.
        SaveType = FILETYPE_JPEG;
        SaveDepth = SAVEDEPTH_24;
        JPEGQuality = JpegPreview.PreviewQuality;
        char folder[QV_MAX_PATH];
        snprintf(folder, sizeof folder, "%s", SavePath);
        SaveImageAsDialog(image, folder);
    }
    return 0;
}
