// Views as Win32 windows, in a hidden frame with an MDI client of its own: images made here
// open in "viewClass" MDI children with their titles and system menus, a view closes by
// message (and refuses while an operation runs), the system-menu commands and keys reach
// their functions (and the function keys their dialogs), painting settles, and a dropped BMP
// written here opens in a view.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/win/viewwin.h"
#include "display/zoom.h"
#include "opframework/opstate.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/keyinput.h"
#include "tests/win/threaddialog.h"
#include "shell/win/shellwin.h"

static char TestFolder[MAX_PATH];
static std::vector<std::string> ClosedDialogs;   // captions of the dialogs the closer closed

static LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(window, MdiClientWindow, message, wParam, lParam);
}

// Closes any dialog that comes up with its close box, as a user answering Cancel would.
static void CALLBACK CloseDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    ClosedDialogs.push_back(caption);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

static std::string TextOf(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

static std::string MenuText(HWND window, UINT id)
{
    char text[300] = "";
    GetMenuStringA(GetSystemMenu(window, FALSE), id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

static ImageRecord* MakeImage(int32_t width, int32_t height, const char* name)
{
    ImageRecord* image = ImageCreate(width, height, "test");
    snprintf(image->Name, sizeof image->Name, "%s", name);
    return image;
}

static HWND Show(ImageRecord* image)
{
    EXPECT_EQ(ImageAddAndView(image, 1), 0);
    return ViewCount > 0 ? (HWND)ViewTable[ViewCount - 1].Window : nullptr;
}

static SIZE ClientOf(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

static const ViewEntry& EntryOf(HWND window)
{
    return ViewTable[ViewIndexFromWindow((HostWindow)window)];
}

// A 24-bit BMP of width x height, bottom-up, pixel (x, y) = (10x, 20y, 30) as R, G, B.
static std::string WriteBmp(const char* name, int32_t width, int32_t height)
{
    std::string path = std::string(TestFolder) + "\\" + name;
    auto pixel = [](int32_t x, int32_t y) { return FixtureRgb{(uint8_t)(10 * x), (uint8_t)(20 * y), 30}; };
    return WriteBmpFixture(path, width, height, pixel) ? path : "";
}

// A drop of the files on the window, as the shell hands it over.
static void DropOn(HWND window, const std::vector<std::string>& paths)
{
    std::string names;
    for (const std::string& p : paths) names += p + '\0';
    names += '\0';
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    DROPFILES* files = (DROPFILES*)GlobalLock(drop);
    files->pFiles = sizeof(DROPFILES);
    memcpy((char*)files + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(drop);
    SendMessageA(window, WM_DROPFILES, (WPARAM)drop, 0);
}

class ViewWinTest : public ::testing::Test {
protected:
    UINT_PTR Closer = 0;
    static void SetUpTestSuite()
    {
        AppInstance = GetModuleHandleA(nullptr);
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        snprintf(TestFolder, sizeof TestFolder, "%sqvviews-%lu", temp, GetCurrentProcessId());
        CreateDirectoryA(TestFolder, nullptr);
        WNDCLASSA frame = {};
        frame.lpfnWndProc = TestFrameProc;
        frame.hInstance = AppInstance;
        frame.lpszClassName = "viewTestFrame";
        RegisterClassA(&frame);
        WNDCLASSA view = {};
        view.style = CS_HREDRAW | CS_VREDRAW;
        view.lpfnWndProc = ViewWndProc;
        view.hInstance = AppInstance;
        view.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        view.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        view.lpszClassName = "viewClass";
        RegisterClassA(&view);
    }
    static void TearDownTestSuite()
    {
        RemoveDirectoryA(TestFolder);
    }
    void SetUp() override
    {
        MemResetForTests();
        SettingsReset();
        ShellStateReset();
        ShellHostInstall();
        ViewHostInstall();
        ViewTablesReset();
        ZoomStackReset();
        SourceImage = BrushImage = ActionImage = nullptr;
        FrameWindow = CreateWindowExA(0, "viewTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000,
                                      800, nullptr, nullptr, AppInstance, nullptr);
        ASSERT_NE(FrameWindow, nullptr);
        CLIENTCREATESTRUCT client = {nullptr, FRAME_FIRST_CHILD_ID};
        MdiClientWindow = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES |
                                          WS_VISIBLE, 0, 0, 1000, 760, FrameWindow, nullptr, AppInstance, &client);
        ASSERT_NE(MdiClientWindow, nullptr);
        ASSERT_EQ(ViewTablesAlloc(), 0);
        ClosedDialogs.clear();
        Closer = SetTimer(nullptr, 0, 40, CloseDialogs);
    }
    void TearDown() override
    {
        KillTimer(nullptr, Closer);
        OperationRunning = 0;
        for (int32_t i = 0; i < ViewCount; i++)
            if (IsWindow((HWND)ViewTable[i].Window)) DestroyWindow((HWND)ViewTable[i].Window);
        ViewCount = 0;
        ImageCount = 0;
        for (int i = 0; i < IMAGE_REGISTRY_SLOTS;) {
            if (ImageRegistry[i])
                ImageDestroy(ImageRegistry[i]);
            else
                i++;
        }
        ViewTablesFree();
        ZoomStackFree();
        ViewTablesReset();
        DestroyWindow(FrameWindow);
        FrameWindow = MdiClientWindow = ViewClientWindow = nullptr;
    }
};

TEST_F(ViewWinTest, ImagesOpenInViewsOfTheFramesMdiClient)
{
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    ImageRecord* cat = MakeImage(240, 160, "cat");
    HWND view = Show(cat);
    ASSERT_NE(view, nullptr);
    char name[32] = "";
    GetClassNameA(view, name, sizeof name);
    EXPECT_STREQ(name, "viewClass");
    EXPECT_EQ(GetParent(view), MdiClientWindow);
    EXPECT_EQ(ViewClientWindow, MdiClientWindow);
    EXPECT_EQ(ClientOf(view).cx, 240);   // shown 1:1
    EXPECT_EQ(ClientOf(view).cy, 160);
    SendMessageA(view, WM_PAINT, 0, 0);   // the title follows the size at the next paint
    EXPECT_EQ(TextOf(view), "View - cat (1:1)");
    EXPECT_EQ(MenuText(view, 9883), "Layers (L)");
    EXPECT_EQ(MenuText(view, 505), "width=240 height=160");
    EXPECT_EQ(MenuText(view, 506), "cat");
    EXPECT_EQ(MenuText(view, 503), "Full Screen &View (9)");

    ViewOpenAnother(cat);
    HWND second = (HWND)ViewTable[1].Window;
    EXPECT_EQ(TextOf(view).rfind("View[1] - cat (", 0), 0u);
    EXPECT_EQ(TextOf(second).rfind("View[2] - cat (", 0), 0u);
    EXPECT_EQ(ViewGetMaximizedOrFirst(), (HostWindow)view);
    EXPECT_FALSE(ViewSizeIsFixed(view));
}

TEST_F(ViewWinTest, AViewClosesByMessageUnlessWorkIsRunningOrTheUserCancels)
{
    ImageRecord* image = MakeImage(200, 100, "closing");
    HWND view = Show(image);
    OperationRunning = 1;   // refused with the busy message
    SendMessageA(view, WM_CLOSE, 0, 0);
    OperationRunning = 0;
    EXPECT_TRUE(IsWindow(view));
    ASSERT_FALSE(ClosedDialogs.empty());
    EXPECT_EQ(ClosedDialogs.back(), "Note !");

    image->ChangeCount = 1;   // the question is answered with the close box: Cancel
    SendMessageA(view, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(view));
    EXPECT_EQ(ImageListIndexOf(image), 0);

    image->ChangeCount = 0;
    int32_t live = ImageRegistryCount;
    SendMessageA(view, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(ImageRegistryCount, live - 1);
}

TEST_F(ViewWinTest, SystemMenuCommandsReachTheirFunctions)
{
    KeepAspect = 0;
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    ImageRecord* image = MakeImage(480, 240, "menu");
    HWND view = Show(image);
    struct Case {
        UINT Id;
        int32_t ClientWidth;   // afterwards, 0: not looked at
        uint16_t Zoomed;
        int32_t Views, Images;
    } cases[] = {
        {9878, 240, 0, 1, 1},   // 1:2
        {504, 480, 0, 1, 1},    // 1:1
        {9876, 960, 0, 1, 1},   // 2:1
        {9889, 120, 0, 1, 1},   // 1:4
        {504, 480, 0, 1, 1},
        {9879, 0, 1, 1, 1},     // zoom in 10%
        {9882, 0, 0, 1, 1},     // zoom off
        {9881, 0, 2, 1, 1},     // zoom out
        {9882, 0, 0, 1, 1},
        {9887, 0, 0, 2, 2},     // clone: a new image in a new view
        {9891, 0, 0, 3, 3},     // duplicate at view size
        {503, 0, 0, 4, 3},      // full screen: one more view of the image
    };
    SIZE client = {};
    for (const Case& c : cases) {
        if (c.Id == 9891) client = ClientOf(view);
        SendMessageA(view, WM_SYSCOMMAND, c.Id, 0);
        if (c.ClientWidth) {
            EXPECT_EQ(ClientOf(view).cx, c.ClientWidth) << c.Id;
        }
        EXPECT_EQ(EntryOf(view).Zoomed, c.Zoomed) << c.Id;
        EXPECT_EQ(ViewCount, c.Views) << c.Id;
        EXPECT_EQ(ImageCount, c.Images) << c.Id;
    }
    ImageRecord* copy = ImageList[2];
    EXPECT_EQ(copy->Width * 1000 + copy->Height, (client.cx + 1) * 1000 + client.cy + 1);
    char name[64];
    snprintf(name, sizeof name, "rescale_%.2f_menu", (client.cx + 1) / 480.0);
    EXPECT_EQ(std::string(copy->Name), name);
    HWND full = (HWND)ViewTable[3].Window;
    EXPECT_EQ(ViewTable[3].Image, image);
    EXPECT_NE(GetParent(full), MdiClientWindow);
    EXPECT_TRUE(ViewSizeIsFixed(full));
    EXPECT_EQ(FullScreenViewCount, 1);
    EXPECT_EQ(FullScreenRequest, 0);
    SendMessageA(full, WM_CLOSE, 0, 0);
    EXPECT_EQ(FullScreenViewCount, 0);

    SendMessageA(view, WM_SYSCOMMAND, 9884, 0);
    SendMessageA((HWND)ViewTable[1].Window, WM_SYSCOMMAND, 9885, 0);
    EXPECT_EQ(SourceImage, image);
    EXPECT_EQ(BrushImage, ViewTable[1].Image);
}

TEST_F(ViewWinTest, KeysOnAViewReachTheViewFunctions)
{
    KeepAspect = 0;
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    ImageRecord* image = MakeImage(480, 240, "keys");
    HWND view = Show(image);
    struct Case {
        WPARAM Key;
        int32_t ClientWidth;
        int32_t Views;
    } cases[] = {{'5', 240, 1}, {'7', 960, 1}, {'6', 480, 1}, {'9', 480, 2}};
    for (const Case& c : cases) {
        SendMessageA(view, WM_KEYDOWN, c.Key, 0);
        SendMessageA(view, WM_KEYUP, c.Key, 0);
        EXPECT_EQ(ClientOf(view).cx, c.ClientWidth) << (char)c.Key;
        EXPECT_EQ(ViewCount, c.Views) << (char)c.Key;
    }
    EXPECT_EQ(ViewTable[1].ViewKind, 1);   // key 9: an alpha view
    EXPECT_EQ(TextOf((HWND)ViewTable[1].Window).rfind("Alpha[2] - keys", 0), 0u);
    SendMessageA(view, WM_KEYDOWN, '1', 0);
    EXPECT_EQ(EntryOf(view).Zoomed, 1);
    SendMessageA(view, WM_KEYDOWN, '4', 0);
    EXPECT_EQ(EntryOf(view).Zoomed, 0);
}

static int HeldKey = -1;   // the HostKey the fake key state reports held

static int FakeKeyDown(int key)
{
    return key == HeldKey;
}

// F2 and Ctrl+F7 on a view open "System Information" and "Trim diagnostics".
TEST_F(ViewWinTest, FunctionKeysOnAViewOpenTheirDialogs)
{
    HWND view = Show(MakeImage(64, 48, "fkeys"));
    int (*keyDown)(int) = Host.KeyDown;
    Host.KeyDown = FakeKeyDown;
    struct Case {
        WPARAM Key;
        int Held;
        const char* Caption;
    } cases[] = {{VK_F2, -1, "System Information"}, {VK_F7, HOSTKEY_CTRL, "Trim diagnostics"}};
    for (const Case& c : cases) {
        HeldKey = c.Held;
        ClosedDialogs.clear();
        SendMessageA(view, WM_KEYDOWN, c.Key, 0);
        SendMessageA(view, WM_KEYUP, c.Key, 0);
        EXPECT_EQ(ClosedDialogs, std::vector<std::string>{c.Caption}) << c.Caption;
    }
    Host.KeyDown = keyDown;
    HeldKey = -1;
}

// The view menu's items that the layers and the tone dialogs carry out open their dialogs for
// the view's image; the closer answers each with its close box, which leaves the image as it was.
TEST_F(ViewWinTest, ViewMenuItemsAboveTheViewsOpenTheirDialogs)
{
    PreferenceTable[PREF_CONVERT_TO_LAYER].Value = 1;
    HWND view = Show(MakeImage(64, 48, "above"));
    struct Case {
        UINT Id;
        const char* Caption;
    } cases[] = {
        {9982, "Levels"},
        {9981, "Windowing"},
        {9980, "Contrast and Brightness"},
        {9883, "Convert Atomic Image to Layered?"},
    };
    for (const Case& c : cases) {
        ClosedDialogs.clear();
        SendMessageA(view, WM_SYSCOMMAND, c.Id, 0);
        EXPECT_EQ(ClosedDialogs, std::vector<std::string>{c.Caption}) << c.Id;
    }
    EXPECT_EQ(ViewTable[0].Image->IsMaster, 0);
}

// An item of the system menu's popups chosen with the keys a user presses: Alt+- opens the
// system menu (the frame's first here; Right goes on to the view's), End, Up, Up, Up reach
// "View Control", Right opens it, and 5 is the mnemonic of "1:2 (.5) View Size".
TEST_F(ViewWinTest, SystemMenuPopupItemsChosenWithKeysReachTheView)
{
    KeepAspect = 0;
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    HWND view = Show(MakeImage(480, 240, "keyed"));
    ASSERT_EQ(ClientOf(view).cx, 480);
    ShowWindow(FrameWindow, SW_SHOW);
    SetForegroundWindow(FrameWindow);
    SendMessageA(MdiClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SetFocus(view);
    Chord({VK_MENU, VK_OEM_MINUS});
    Keys({VK_RIGHT, VK_END, VK_UP, VK_UP, VK_UP, VK_RIGHT, '5'});
    DWORD start = GetTickCount();
    MSG msg;
    while (ClientOf(view).cx != 240 && GetTickCount() - start < 3000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    EXPECT_EQ(ClientOf(view).cx, 240);
    EXPECT_EQ(ClientOf(view).cy, 120);
    EXPECT_EQ(EntryOf(view).Zoomed, 0);
}

// The colour of the view's screen bitmap at (x, y), as BGR in a COLORREF.
static COLORREF ScreenBitmapPixel(HWND view, int32_t x, int32_t y)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, EntryOf(view).Bitmap);
    COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST_F(ViewWinTest, PaintingRendersOnceIntoTheScreenBitmap)
{
    DisplayDepthMode = 0;
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    ImageRecord* image = MakeImage(160, 120, "paint");
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < 120; y++)
        for (int32_t x = 0; x < 160; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = 200, p[1] = 40, p[2] = 10, p[3] = 255;
        }
    ImageUnlock(image);
    HWND view = Show(image);
    ASSERT_EQ(EntryOf(view).NeedsRender, 1);
    SendMessageA(view, WM_PAINT, 0, 0);
    EXPECT_EQ(EntryOf(view).NeedsRender, 0);
    EXPECT_EQ(EntryOf(view).ViewRenderState, 0);
    EXPECT_EQ(DisplayDib, nullptr);   // freed once it became the screen bitmap
    ASSERT_NE(EntryOf(view).Bitmap, nullptr);
    EXPECT_EQ(ScreenBitmapPixel(view, 80, 60), RGB(200, 40, 10));
    HBITMAP first = EntryOf(view).Bitmap;
    SendMessageA(view, WM_PAINT, 0, 0);   // no render asked: the same bitmap is copied again
    EXPECT_EQ(EntryOf(view).Bitmap, first);

    RECT r = {5, 5, 9, 9};
    EXPECT_EQ(ViewPaintRect(view, &r), 0);
    EXPECT_EQ(r.left * 1000 + r.top, 0);        // widened to -5..19, clipped to start at 0
    EXPECT_EQ(r.right * 1000 + r.bottom, 19 * 1000 + 19);
    EXPECT_EQ(ViewPaint(MdiClientWindow), 1);   // not a view
}

TEST_F(ViewWinTest, ADroppedBmpOpensInANewView)
{
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    HWND view = Show(MakeImage(40, 30, "target"));
    std::string bmp = WriteBmp("dropped.bmp", 5, 3);
    std::string text = std::string(TestFolder) + "\\notes.txt";
    FILE* f = fopen(text.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not an image at all, just words", f);
    fclose(f);
    DropOn(view, {text, bmp});
    ASSERT_EQ(ImageCount, 2);   // the text file is passed over
    ImageRecord* image = ImageList[1];
    EXPECT_EQ(image->Width * 1000 + image->Height, 5 * 1000 + 3);
    ASSERT_EQ(ImageLock(image), 0);
    const uint8_t* p = ImagePixel(image, 4, 2);
    EXPECT_EQ(p[0] * 1000000 + p[1] * 1000 + p[2], 40 * 1000000 + 40 * 1000 + 30);
    ImageUnlock(image);
    ASSERT_EQ(ViewCount, 2);
    EXPECT_EQ(ViewTable[1].Image, image);
    EXPECT_NE(TextOf((HWND)ViewTable[1].Window).find(image->Name), std::string::npos);
    DeleteFileA(bmp.c_str());
    DeleteFileA(text.c_str());
}
