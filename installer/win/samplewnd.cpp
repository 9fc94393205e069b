// The sample image application's windows: one owned window per image with its display
// bitmap, the rubber band and the tool applied on release, and the main window's commands
// 40005 to 40017.
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/text.h"
#include "imagefiles/loadimage.h"
#include "installer/filetypetable.h"
#include "installer/imagelib.h"
#include "installer/sampleapp.h"
#include "installer/win/instwin.h"

// Ties an image to a slot in SampleApp and a window of its own; the window procedure finds the
// slot again from the window handle. The tool commands set ToolMode and its parameter, and the
// tool itself runs when the left button is released over an image, on the whole image or on the
// rectangle of the band. A tool then either changes the pixels in place and has the slot redrawn,
// or yields a new image that gets another window. Painting converts the pixels to a screen bitmap
// once and copies from it until Redraw clears Rendered. The band's variables are shared by the
// windows, so a drag relies on the mouse capture taken at its start.
static const char SampleClass[] = "mf_kidz_clazz";

// Rows of the file type table, both ends included, that LoadForSample reads without the general
// loader.
enum { RAW_FIRST_ROW = 12, RAW_LAST_ROW = 16 };

// ---- Display ----

// The image into the slot's bitmap, row by row; alpha shown over a checkerboard when the
// alpha display is on.
static void RenderSlot(SampleSlot* s, HDC dc)
{
    ImageRecord* image = s->Image;
    // The bitmap is made at the first rendering and reused by later ones, so an image must keep
    // its width and height while it sits in a slot.
    if (!s->Bitmap) s->Bitmap = CreateCompatibleBitmap(dc, image->Width, image->Height);
    // Four bytes a pixel keep each row a multiple of four bytes, the alignment Windows bitmaps
    // expect, without padding: 3 pixels take 12 bytes.
    uint8_t* rows = (uint8_t*)LocalAlloc(LMEM_FIXED, (size_t)image->Width * image->Height * 4);
    // The lock is tried last, so this exit never holds one. Rendered stays 0 here and the next
    // paint tries again.
    if (!s->Bitmap || !rows || ImageLock(image)) {
        if (rows) LocalFree(rows);
        return;
    }
    s->Rendered = 1;   // the progress window lets messages through: paint only once
    int checker = SampleApp.AlphaDisplay && image->HasAlpha;
    HostProgressOpen("Render", image->Height, 0);
    uint8_t* q = rows;
    // q runs on through the whole buffer, while p is fetched anew for each row.
    for (int32_t y = 0; y < image->Height; y++) {
        HostProgressValue(y);
        const uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4, q += 4) {
            // Starts as the plain colour, which stands unless the checkerboard is wanted.
            uint8_t rgb[3] = {p[0], p[1], p[2]};
            if (checker) SampleCheckerPixel(p, x, y, rgb);
            // Windows keeps the bytes as blue, green, red and a spare one: a pixel 10, 20, 30 is
            // stored as 30, 20, 10, 0.
            q[0] = rgb[2], q[1] = rgb[1], q[2] = rgb[0], q[3] = 0;
        }
    }
    HostProgressClose();
    PutBitmapRows(dc, (HBITMAP)s->Bitmap, rows, image->Width, image->Height);
    ImageUnlock(image);
    LocalFree(rows);
}

static void PaintSlot(HWND window, SampleSlot* s)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even when the rendering fails, because they validate the window;
    // otherwise Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    if (!s->Rendered) RenderSlot(s, dc);
    if (s->Bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, (HBITMAP)s->Bitmap);
        BitBlt(dc, 0, 0, s->Image->Width, s->Image->Height, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before that is deleted, so that it can be selected
        // again or deleted with the window.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(window, &paint);
}

static void Redraw(SampleSlot* s)
{
    // Nothing is drawn here. The next WM_PAINT renders again, so several calls before it cost one
    // rendering.
    s->Rendered = 0;
    InvalidateRect((HWND)s->Window, nullptr, FALSE);
}

// ---- Windows ----

// A window for a new image; the image is destroyed and the user told when there is none.
static int OpenImageWindow(ImageRecord* image)
{
    // Ownership passes to this function: on 0 the slot holds the image, on 1 the pointer is dead
    // and the caller must not use it.
    int32_t slot = SampleFreeSlot();
    HWND window = nullptr;
    if (slot >= 0) {
        DWORD style = WS_OVERLAPPEDWINDOW;
        RECT r = {0, 0, image->Width, image->Height};
        // Grows the client size by frame and caption. Left and top become negative, which is why
        // the window size is taken as right minus left and bottom minus top.
        AdjustWindowRect(&r, style, FALSE);
        window = CreateWindowA(SampleClass, "", style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                               r.bottom - r.top, InstallerMainWindow, nullptr, InstallerInstance, nullptr);
    }
    // The slot is taken after the window exists, so messages sent during creation find no slot;
    // the window procedure has to cope with a null slot.
    if (!window || SampleTakeSlot(slot, window, image) < 0) {
        if (window) DestroyWindow(window);
        ImageDestroy(image);
        MessageBoxA(InstallerMainWindow, "Could not open window, no image loaded!", "Failure", MB_OK | MB_ICONERROR);
        return 1;
    }
    char title[300];
    SampleWindowTitle(title, sizeof title, slot);
    SetWindowTextA(window, title);
    ShowWindow(window, SW_SHOW);
    // Sends WM_PAINT at once, so the image is rendered before the function returns.
    UpdateWindow(window);
    return 0;
}

// ---- The tools ----

static void MarkChanged(SampleSlot* s)
{
    // SaveUnsavedCommand picks a slot when either flag is set; both are cleared together after a
    // successful save.
    s->Changed = s->Unsaved = 1;
    Redraw(s);
}

static void NewImageWindow(ImageRecord* image, const ImageRecord* from)
{
    // A null image means the tool produced nothing, and no window is opened.
    if (!image) return;
    // Copied before the window is opened, since the title is formed in there.
    snprintf(image->Name, sizeof image->Name, "%s", from->Name);
    if (OpenImageWindow(image)) return;
    // OpenImageWindow does not tell which slot it took, so the slot is found by its image pointer.
    // The result of a tool exists in no file yet and counts as unsaved.
    for (SampleSlot& s : SampleApp.Slots)
        if (s.Image == image) s.Changed = s.Unsaved = 1;
}

static void ApplyTool(SampleSlot* s)
{
    ImageRecord* image = s->Image;
    // A copy, so that a tool given its address cannot alter the shared selection. MouseUp must
    // have set the selection before.
    SampleRect r = SampleApp.Selection;
    switch (SampleApp.ToolMode) {
    case CMD_GAMMA:
        // 0 means success; after a failure the slot is neither marked nor redrawn.
        if (SampleApplyGamma(image, SampleApp.Gamma) == 0) MarkChanged(s);
        break;
    case CMD_COUNT_COLORS: {
        int32_t count = 0;
        char text[120];
        if (SampleCountColors(image, &count) == 0) {
            SampleCountText(text, sizeof text, count, image);
            HostReportMessage(text);
        }
        break;
    }
    // This tool and the next two leave the source slot unmarked, as their result goes to a window
    // of its own.
    case CMD_CLIP: NewImageWindow(SampleClipRegion(image, &r), image); break;
    case CMD_SCALE: NewImageWindow(SampleScaleRegion(image, &r, SampleApp.ScaleFactor), image); break;
    case CMD_RESAMPLE: NewImageWindow(SampleResampleRegion(image, &r, SampleApp.ResampleScale), image); break;
    case CMD_MERGE:
        if (SampleMerge(image, &r, SampleApp.MergeSource) == 0) MarkChanged(s);
        break;
    }
}

static int WholeImageTool(void)
{
    // These tools need no band: MouseDown ignores the press and MouseUp applies them to the full
    // image on a plain click.
    return SampleApp.ToolMode == CMD_GAMMA || SampleApp.ToolMode == CMD_COUNT_COLORS;
}

// The rubber band between the drag start and the point, XOR-drawn with the white pen.
static void DrawBand(HWND window, const RECT* band)
{
    HDC dc = GetDC(window);
    // Drawing the same rectangle twice with XOR restores the pixels, so a band is erased by
    // drawing it again with exactly the coordinates it was last drawn with.
    int rop = SetROP2(dc, R2_XORPEN);
    HGDIOBJ pen = SelectObject(dc, InstallerWhitePen);
    // The null brush leaves the inside of the rectangle untouched.
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, band->left, band->top, band->right, band->bottom);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, rop);
    ReleaseDC(window, dc);
}

static RECT Band;          // the rubber band on the screen, in client coordinates
// Must be nonzero exactly while Band is drawn; otherwise the erasing call would draw a stray
// rectangle instead.
static int BandShown;
static int RightDragging;
// The last point the right drag has handled, not the point where it began.
static POINT RightStart;

static void BandTo(HWND window, int x, int y)
{
    // The old band has to be erased before Band gets new coordinates.
    if (BandShown) DrawBand(window, &Band);
    int cx = x, cy = y;
    // For a merge the corner is worked out from the source image and may differ from the pointer's
    // position.
    if (SampleApp.ToolMode == CMD_MERGE) SampleMergeCorner(SampleApp.DragX, SampleApp.DragY, x, y, SampleApp.MergeSource, &cx, &cy);
    // Right may be less than left and bottom less than top when dragging up or left;
    // SampleNormaliseRect gets the corners at release.
    Band = RECT{SampleApp.DragX, SampleApp.DragY, cx, cy};
    DrawBand(window, &Band);
    BandShown = 1;
}

static void MouseDown(HWND window, SampleSlot* s, int x, int y)
{
    if (WholeImageTool()) return;
    // The band stays visible after a release, so that the right button can move it; a new drag
    // takes it away first.
    if (BandShown) DrawBand(window, &Band);
    BandShown = 0;
    SampleApp.DragX = x;
    SampleApp.DragY = y;
    s->Selecting = 1;
    // With the capture, moves and the release still arrive when the pointer has left the window.
    SetCapture(window);
}

static void MouseUp(HWND window, SampleSlot* s, int x, int y)
{
    if (WholeImageTool()) {
        SampleApp.WholeImage = 1;
        SampleApp.Selection = SampleRect{0, 0, s->Image->Width, s->Image->Height};
        ApplyTool(s);
        return;
    }
    // A release whose press did not start a selection in this slot is ignored.
    if (!s->Selecting) return;
    s->Selecting = 0;
    ReleaseCapture();
    // Brings Band to the release point even if no move message reported it.
    BandTo(window, x, y);
    SampleApp.WholeImage = 0;
    // The image is painted unscaled at 0, 0, so client coordinates serve as pixel coordinates. A
    // result of 0 from the normalising means no tool is run.
    if (SampleNormaliseRect(&SampleApp.Selection, Band.left, Band.top, Band.right, Band.bottom, s->Image)) ApplyTool(s);
}

static void RightDrag(HWND window, int x, int y)
{
    if (!BandShown) return;
    DrawBand(window, &Band);
    // Moves by the distance since the last message: from 100, 50 to 110, 45 the band shifts by 10
    // and -5.
    OffsetRect(&Band, x - RightStart.x, y - RightStart.y);
    RightStart = POINT{x, y};
    DrawBand(window, &Band);
}

static LRESULT CALLBACK SampleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    int32_t slot = SampleSlotOfWindow(window);
    SampleSlot* s = slot >= 0 ? &SampleApp.Slots[slot] : nullptr;
    // The cast to short keeps the sign, needed for captured moves left of or above the window:
    // 0xFFF6 becomes -10.
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    switch (message) {
    case WM_PAINT:
        // Without a slot the default procedure does the painting.
        if (!s) break;
        PaintSlot(window, s);
        return 0;
    case WM_LBUTTONDOWN:
        if (s) MouseDown(window, s, x, y);
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->Selecting) BandTo(window, x, y);
        if (RightDragging) RightDrag(window, x, y);
        return 0;
    case WM_LBUTTONUP:
        if (s) MouseUp(window, s, x, y);
        return 0;
    case WM_RBUTTONDOWN:
        RightDragging = BandShown;
        RightStart = POINT{x, y};
        if (RightDragging) SetCapture(window);
        return 0;
    case WM_RBUTTONUP:
        if (RightDragging) ReleaseCapture();
        RightDragging = 0;
        return 0;
    case WM_DESTROY:
        if (s) {
            // The slot is given back last, as its bitmap and image are reached through it.
            if (s->Bitmap) DeleteObject((HBITMAP)s->Bitmap);
            ImageDestroy(s->Image);
            SampleFreeSlotOf(slot);
        }
        BandShown = 0;
        // After the last image window has gone the main window comes forward, unless it is itself
        // already destroyed.
        if (SampleApp.WindowCount == 0 && IsWindow(InstallerMainWindow)) BringWindowToTop(InstallerMainWindow);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RegisterSampleClass(void)
{
    // Has to run before the first OpenImageWindow, which creates windows of this class.
    return RegisterInstallerClass(SampleClass, SampleWndProc, IDC_CROSS);
}

// ---- Commands ----

// The file of a RAW row is asked about first; any other file is loaded, and a question
// the loader could not ask is answered and the load repeated.
static ImageRecord* LoadForSample(const char* path, int32_t* frame)
{
    // The loader gets a writable copy, which is filled from path again before a second load.
    char name[QV_MAX_PATH];
    snprintf(name, sizeof name, "%s", path);
    int32_t row = FileTypeRowOfExtension(path + ExtensionOffset(path));
    int32_t width = 0, height = 0, type = 0;
    // Cleared so that answers given for an earlier file are not applied to this one.
    SampleQuestion = SampleQuestionRecord{};
    if (ExtensionOffset(path) > 0 && row >= RAW_FIRST_ROW && row <= RAW_LAST_ROW)
        return AskSampleRaw(path, &width, &height, &type) ? SampleReadRaw(path, width, height, type) : nullptr;
    ImageRecord* image = LoadImageFile(name);
    if (image) return image;
    // If the user cancels the question, image is still null and the command ends without a window.
    if (SampleQuestion.RawAsked && AskSampleRaw(path, &width, &height, &type)) {
        SampleQuestion = SampleQuestionRecord{1, 0, 0, 1, width, height, type, 0, 0};
        snprintf(name, sizeof name, "%s", path);
        image = LoadImageFile(name);
        SampleArrangeRawChannels(image, type);
    } else if (SampleQuestion.FrameAsked && AskSampleFrame(SampleQuestion.FrameCount, frame)) {
        SampleQuestion.FramePending = 1;
        SampleQuestion.FrameAnswer = *frame;
        snprintf(name, sizeof name, "%s", path);
        image = LoadImageFile(name);
    }
    return image;
}

static void OpenCommand(void)
{
    char path[MAX_PATH];
    if (!AskOpenImage(path)) return;
    // Stays -1 unless the user picks a frame.
    int32_t frame = -1;
    ImageRecord* image = LoadForSample(path, &frame);
    if (!image) return;
    SampleImageName(image, path, frame);
    OpenImageWindow(image);
}

static void InfoBox(const char* text)
{
    MessageBoxA(InstallerMainWindow, text, "Info", MB_OK | MB_ICONINFORMATION);
}

static int32_t OnlySlot(void)
{
    // Returns the first slot in use, or -1 for none. With several windows open this is just a
    // starting choice, and the callers ask the user.
    for (int32_t i = 0; i < SAMPLE_WINDOW_SLOTS; i++)
        if (SampleApp.Slots[i].CheckKey == SAMPLE_CHECK_KEY) return i;
    return -1;
}

static void SaveCommand(void)
{
    int32_t slot = OnlySlot();
    if (slot < 0) {
        InfoBox("No files to save!");
        return;
    }
    if (SampleApp.WindowCount > 1 && !AskSamplePick(106, &slot)) return;
    SampleSlot* s = &SampleApp.Slots[slot];
    int32_t row = -1, choice = -1;
    ImageSaveChoice(s->Image, &row, &choice);
    if (!AskSampleRender(&row, &choice)) return;
    // Stored before the file name is asked, so the chosen type and mode stay with the image even
    // if that dialog is cancelled.
    SetImageSaveChoice(s->Image, row, choice);
    char title[200], path[MAX_PATH];
    snprintf(title, sizeof title, "Save As %s Image in %s mode", FileTypeFilterName(row), FileTypeDepthText(row, choice));
    snprintf(path, sizeof path, "%s", s->Image->Name);
    int32_t point = ExtensionOffset(path);
    // The offset points just past the dot, so the character before it is the dot and the name is
    // cut there.
    if (point > 0) path[point - 1] = 0;
    if (!AskSaveImage(path, title, row)) return;
    // A failed save keeps the image counted as changed.
    if (SaveImageByType(path, s->Image) == 0) s->Changed = s->Unsaved = 0;
}

static void SaveUnsavedCommand(void)
{
    int any = 0;
    for (SampleSlot& s : SampleApp.Slots) {
        if (s.CheckKey != SAMPLE_CHECK_KEY || !(s.Changed || s.Unsaved)) continue;
        // Set even if the save below fails, so the box appears when there was nothing to save, not
        // after a failure.
        any = 1;
        // Writes to the image's own file name without asking. A failed save leaves the flags set,
        // and the next run of the command tries again.
        if (SaveImageByType(s.Image->FileName, s.Image) == 0) s.Changed = s.Unsaved = 0;
    }
    if (!any) InfoBox("No files are unsaved!");
}

static void MergeCommand(void)
{
    SampleApp.ToolMode = CMD_MERGE;
    int32_t slot = OnlySlot();
    if (SampleApp.WindowCount > 1 && !AskSamplePick(111, &slot)) return;
    // With no window open slot is -1 and the earlier source stays.
    if (slot >= 0) SampleApp.MergeSource = SampleApp.Slots[slot].Image;
}

static void AlphaDisplayCommand(void)
{
    SampleApp.AlphaDisplay = !SampleApp.AlphaDisplay;
    // Images without alpha look the same either way and are left alone. The key is tested first
    // because an unused slot need not have an image.
    for (SampleSlot& s : SampleApp.Slots)
        if (s.CheckKey == SAMPLE_CHECK_KEY && s.Image->HasAlpha) Redraw(&s);
}

void SampleCommand(HWND, int id)
{
    switch (id) {
    case CMD_OPEN: OpenCommand(); break;
    case CMD_GAMMA:
        // Set before the dialog, so the tool is selected even if the value is not changed.
        SampleApp.ToolMode = id;
        AskSampleFloat(102, &SampleApp.Gamma);
        break;
    case CMD_CLIP:
    case CMD_COUNT_COLORS: SampleApp.ToolMode = id; break;
    case CMD_SCALE:
        SampleApp.ToolMode = id;
        AskSampleFloat(104, &SampleApp.ScaleFactor);
        break;
    case CMD_RESAMPLE:
        SampleApp.ToolMode = id;
        AskSampleFloat(105, &SampleApp.ResampleScale);
        break;
    case CMD_SAVE: SaveCommand(); break;
    case CMD_SAVE_UNSAVED: SaveUnsavedCommand(); break;
    case CMD_MERGE: MergeCommand(); break;
    case CMD_ALPHA_DISPLAY: AlphaDisplayCommand(); break;
    }
}
