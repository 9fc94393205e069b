// Wine tests of the image-file dialogs, each driven by a timer as a user would: Save Image As
// through the real save dialog (a name typed, PNG picked, a depth chosen, OK pressed) with the
// written file checked by identify; "Raw Image Load", "Select Video Frame" and
// "JPEGCHROMASS" answered by messages.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "display/outputpalette.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/rawfiles.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/win/filedlg.h"
#include "imagefiles/win/modulebind.h"
#include "qv_res.h"
#include "services/recent.h"
#include "services/settings.h"
#include "imagefiles/filesettings.h"
#include "shell/settingsfile.h"
#include "imagefiles/saveimage.h"
#include "services/win/appwin.h"
#include "tests/imagefiles/savesettingstext.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

// ---- Driving a dialog ----

static std::string ItemText(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

static void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

static void Scroll(HWND dialog, int id, int code, int position)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, position), (LPARAM)GetDlgItem(dialog, id));
}

// ---- Fixture ----

static std::vector<int> Messages;

static int RecordDialog(int)
{
    int n = -1;
    sscanf(MsgBuf.Title, "Message %d", &n);
    Messages.push_back(n);
    return 1;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        HostReset();
        Host.RunMessageDialog = RecordDialog;
        Messages.clear();
        ImageRegistryClear();
        MemResetForTests();
        SettingsReset();
        FileTypesReset();
        ThumbCacheReset();
        LoadCommandsReset();
        SelectFrameReset();
        RecentReset();
        OutputPaletteReset();
        ASSERT_EQ(OutputPaletteAlloc(), 0);
        ModuleBindInstall();   // thumbnails are saved through the JPEG module
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        Folder = std::string(temp) + "qvdlg-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++Runs) + "\\";
        CreateDirectoryA(Folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        FrameWindow = nullptr;
        ModuleLoaderReset();
        OutputPaletteReset();
        MemResetForTests();
        SelectFrameReset();
        RemoveFolder(Folder);
    }
    std::string Folder;
    static int Runs;
};
int FileDialogTest::Runs;

static void Tile(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x < 10 ? 200 : 20), p[1] = (uint8_t)(y < 5 ? 40 : 220), p[2] = 90, p[3] = 255;
}

static ImageRecord* TileImage(void)
{
    ImageRecord* image = ImageCreate(20, 10, "wtst");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 20; x++) Tile(x, y, ImagePixel(image, x, y));
    ImageUnlock(image);
    return image;
}

// ---- Save Image As ----

// The class and id of the control that has the keyboard focus, and of its parent.
static std::string FocusedControl(void)
{
    HWND focus = GetFocus();
    if (!focus) return "(none)";
    char own[32] = "", parent[32] = "";
    GetClassNameA(focus, own, sizeof own);
    GetClassNameA(GetParent(focus), parent, sizeof parent);
    return std::string(own) + " " + std::to_string(GetDlgCtrlID(focus)) + " in " + parent + " " +
           std::to_string(GetDlgCtrlID(GetParent(focus)));
}

// What the save dialog showed after the type was changed to PNG.
struct SaveDialogSeen {
    std::string Focus;
    std::string NameBefore, NameAfter;
    std::string SelectedBefore;   // the part of the name selected
    std::vector<std::string> Depths;
    int QualityOn = -1, CompressOn = -1;
    int32_t DepthAfterPick = -1;
};

static HWND FileNameControl(HWND dialog)
{
    HWND control = GetDlgItem(dialog, cmb13);
    return control ? control : GetDlgItem(dialog, edt1);
}

// The part of the file name that is selected (its edit may sit in a combo box in a
// ComboBoxEx32).
static std::string SelectedFileName(HWND dialog)
{
    HWND control = FileNameControl(dialog);
    HWND inner = FindWindowExA(control, nullptr, "ComboBox", nullptr);
    HWND edit = FindWindowExA(inner ? inner : control, nullptr, "Edit", nullptr);
    if (!edit) edit = control;
    char text[MAX_PATH] = "";
    GetWindowTextA(edit, text, sizeof text);
    std::string shown = text;
    DWORD first = 0, last = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&first, (LPARAM)&last);
    return first <= last && last <= shown.size() ? shown.substr(first, last - first) : "?";
}

static void FillSaveDialog(HWND dialog, SaveDialogSeen* seen, const char* typed, int typeEntry, int depthPosition)
{
    HWND panel = FindWindowExA(dialog, nullptr, "#32770", nullptr);
    HWND name = FileNameControl(dialog);
    seen->Focus = FocusedControl();
    char text[MAX_PATH] = "";
    GetWindowTextA(name, text, sizeof text);
    seen->NameBefore = text;
    seen->SelectedBefore = SelectedFileName(dialog);
    SetWindowTextA(name, typed);
    HWND types = GetDlgItem(dialog, cmb1);
    SendMessageA(types, CB_SETCURSEL, (WPARAM)(typeEntry - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)types);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
    GetWindowTextA(name, text, sizeof text);
    seen->NameAfter = text;
    HWND depths = GetDlgItem(panel, IDC_SAVEOPT_DEPTH);
    for (int i = 0; i < (int)SendMessageA(depths, CB_GETCOUNT, 0, 0); i++) {
        char label[80] = "";
        SendMessageA(depths, CB_GETLBTEXT, (WPARAM)i, (LPARAM)label);
        seen->Depths.push_back(label);
    }
    seen->QualityOn = IsWindowEnabled(GetDlgItem(panel, IDC_SAVEOPT_QUALITY)) ? 1 : 0;
    seen->CompressOn = IsWindowEnabled(GetDlgItem(panel, IDC_SAVEOPT_COMPRESS)) ? 1 : 0;
    SendMessageA(depths, CB_SETCURSEL, (WPARAM)depthPosition, 0);
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_SAVEOPT_DEPTH, CBN_SELCHANGE), (LPARAM)depths);
    seen->DepthAfterPick = SaveDepth;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

TEST_F(FileDialogTest, SaveImageAsWritesTheFileOfTheTypedNameAndPickedType)
{
    ImageRecord* image = TileImage();
    ASSERT_NE(image, nullptr);
    snprintf(image->Name, sizeof image->Name, "NEW_1");
    image->ChangeCount = 1;
    SaveType = FILETYPE_JPEG;
    SaveDepth = SAVEDEPTH_LOSSY;
    snprintf(SavePath, sizeof SavePath, "%s", Folder.c_str());
    SaveDialogSeen seen;
    WhenShown("Save Image As...", [&](HWND dialog) { FillSaveDialog(dialog, &seen, "shot.jpg", 10, 0); });
    EXPECT_EQ(SaveImageAsCommand(image), 0);
    EXPECT_EQ(Driven, 1);
    // The keyboard starts in the file name, where a typed name belongs.
    EXPECT_EQ(seen.Focus, "Edit " + std::to_string(cmb13) + " in ComboBox " + std::to_string(cmb13));
    EXPECT_EQ(seen.NameBefore, "NEW_1.jpg");   // the image's name with the save type's extension
    EXPECT_EQ(seen.SelectedBefore, "NEW_1.jpg");   // all of it: typing replaces it
    EXPECT_EQ(seen.NameAfter, "shot.png");     // picking PNG puts its extension on the typed name
    EXPECT_EQ(seen.Depths, std::vector<std::string>({"24/32-bit with Alpha", "24-bit full color", "8-bit 256 colors"}));
    EXPECT_EQ(seen.QualityOn, 0);
    EXPECT_EQ(seen.CompressOn, 0);
    EXPECT_EQ(seen.DepthAfterPick, SAVEDEPTH_ALPHA);

    std::string path = Folder + "shot.png";
    EXPECT_EQ(SaveType, FILETYPE_PNG);
    EXPECT_EQ(image->ChangeCount, 0);
    EXPECT_STREQ(image->Name, "shot.png");
    EXPECT_EQ(std::string(image->FileName), path);
    EXPECT_EQ(SaveDepth, SAVEDEPTH_24);   // no alpha to keep: the next save is at 24 bits
    EXPECT_EQ(image->BitsPerPixel, 24);
    EXPECT_STREQ(image->FormatName, "PNG");
    EXPECT_EQ(std::string(RecentFiles[0]), path);
    EXPECT_EQ(UnixOutput(Folder, "/usr/bin/identify -format '%m %w %h %[png:IHDR.color-type-orig]' shot.png"),
              "PNG 20 10 6");   // written with its alpha channel
    // The colours come back as they were.
    char back[MAX_PATH];
    snprintf(back, sizeof back, "%s", path.c_str());
    ImageRecord* read = LoadImageFile(back);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(ImageLock(read), 0);
    ASSERT_EQ(ImageLock(image), 0);
    int differ = 0;
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 20; x++) differ += memcmp(ImagePixel(read, x, y), ImagePixel(image, x, y), 3) != 0;
    EXPECT_EQ(differ, 0);
    ImageDestroy(read);
    ImageDestroy(image);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(FileDialogTest, ACancelledSaveDialogSavesNothing)
{
    ImageRecord* image = TileImage();
    ASSERT_NE(image, nullptr);
    snprintf(image->Name, sizeof image->Name, "keep.bmp");
    image->ChangeCount = 4;
    SaveType = FILETYPE_BMP, SaveDepth = SAVEDEPTH_24, SaveCompress = 1, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    snprintf(SavePath, sizeof SavePath, "%s", Folder.c_str());
    std::string nameShown, retyped, selected;
    WhenShown("Save Image As...", [&](HWND dialog) {
        char text[MAX_PATH] = "";
        GetWindowTextA(FileNameControl(dialog), text, sizeof text);
        nameShown = text;
        // Another type, nothing typed: the proposal takes its extension and stays selected.
        HWND types = GetDlgItem(dialog, cmb1);
        SendMessageA(types, CB_SETCURSEL, 9, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)types);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
        GetWindowTextA(FileNameControl(dialog), text, sizeof text);
        retyped = text;
        selected = SelectedFileName(dialog);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(SaveImageAsCommand(image), 0);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(nameShown, "keep.bmp");
    EXPECT_EQ(retyped, "keep.png");
    EXPECT_EQ(selected, "keep.png");
    // A cancel leaves the settings of the last save: nothing the command proposed or the dialog
    // changed (its type, or the compression it clears for any type but TIFF).
    EXPECT_EQ(SaveSettingsText(), users);
    EXPECT_EQ(image->ChangeCount, 4);
    EXPECT_STREQ(image->Name, "keep.bmp");
    EXPECT_EQ(GetFileAttributesA((Folder + "keep.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(Messages.empty());
    ImageDestroy(image);
}


// A name typed with an image extension is written in that format under that name, whatever
// the type list shows; other names get the listed type's extension. identify reads the file.
TEST_F(FileDialogTest, ATypedImageExtensionSavesThatFormatUnderThatName)
{
    struct Case {
        const char* Typed;
        int ListEntry;          // 1 Bitmap, 3 JPEG, 5 Targa, 10 PNG
        const char* Written;
        const char* Format;     // as identify names it
        int32_t Type;
    } cases[] = {
        {"terrain.png", 1, "terrain.png", "PNG", FILETYPE_PNG},
        {"Relief.PNG", 3, "Relief.PNG", "PNG", FILETYPE_PNG},
        {"shot.tga", 1, "shot.tga", "TGA", FILETYPE_TGA},
        {"photo.jpeg", 10, "photo.jpeg", "JPEG", FILETYPE_JPEG},
        {"plain", 5, "plain.tga", "TGA", FILETYPE_TGA},
        {"notes.txt", 1, "notes.txt.bmp", "BMP3", FILETYPE_BMP},   // a version 3 bitmap
    };
    snprintf(SavePath, sizeof SavePath, "%.*s", (int)Folder.size() - 1, Folder.c_str());
    for (const Case& c : cases) {
        ImageRecord* image = TileImage();
        ASSERT_NE(image, nullptr);
        snprintf(image->Name, sizeof image->Name, "NEW_2");
        SaveType = FILETYPE_BMP;
        SaveDepth = SAVEDEPTH_24;
        std::string typed;
        ScriptDialogs({DialogStep("Save Image As...", [&](HWND d) {
                           HWND types = GetDlgItem(d, cmb1);
                           SendMessageA(types, CB_SETCURSEL, (WPARAM)(c.ListEntry - 1), 0);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)types);
                           SendMessageA(d, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
                           HWND name = FileNameControl(d);
                           SetFocus(name);
                           HWND edit = FindWindowExA(name, nullptr, "Edit", nullptr);
                           SendMessageA(edit ? edit : name, EM_SETSEL, 0, -1);
                           TypeText(c.Typed);
                       }, UpFor(300)),
                       DialogStep("Save Image As...", [&](HWND d) {
                           typed = DialogText(d, cmb13);
                           PressKey(VK_RETURN);
                       }, UpFor(300))});
        EXPECT_EQ(SaveImageAsCommand(image), 0) << c.Typed;
        ExpectScriptDone();
        EXPECT_EQ(typed, c.Typed);
        std::string path = Folder + c.Written;
        EXPECT_EQ(SaveType, c.Type) << c.Typed;
        EXPECT_EQ(std::string(image->FileName), path) << c.Typed;
        EXPECT_EQ(std::string(RecentFiles[0]), path) << c.Typed;
        EXPECT_EQ(UnixOutput(Folder, std::string("/usr/bin/identify -format '%m %w %h' '") + c.Written + "'"),
                  std::string(c.Format) + " 20 10")
            << c.Typed;
        ImageDestroy(image);
    }
    // Nothing was written under a doubled name.
    for (const char* doubled : {"terrain.png.bmp", "Relief.PNG.jpg", "shot.tga.bmp", "photo.jpeg.png", "photo.jpeg.jpg"})
        EXPECT_EQ(GetFileAttributesA((Folder + doubled).c_str()), INVALID_FILE_ATTRIBUTES) << doubled;
    EXPECT_TRUE(Messages.empty());
}

// ---- Open-dialog preview ----

static void Plain(int32_t, int32_t, uint8_t* p)
{
    p[0] = 200, p[1] = 40, p[2] = 90, p[3] = 255;
}

// The colour the panel paints at a point of the preview square.
static COLORREF PaintedAt(HWND panel, int32_t x, int32_t y)
{
    RECT square;
    GetWindowRect(GetDlgItem(panel, IDC_PREVIEW_PICTURE), &square);
    MapWindowPoints(nullptr, panel, (POINT*)&square, 2);
    HDC screen = GetDC(panel);
    HDC dc = CreateCompatibleDC(screen);
    RECT client;
    GetClientRect(panel, &client);
    HBITMAP canvas = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, canvas);
    PreviewPaint(panel, dc);
    COLORREF colour = GetPixel(dc, square.left + x, square.top + y);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(panel, screen);
    return colour;
}

TEST_F(FileDialogTest, PreviewPanelShowsItsSwitchesAndTheThumbnail)
{
    ImageRecord* image = ImageCreate(30, 20, "wtst");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < 20; y++)
        for (int32_t x = 0; x < 30; x++) Plain(x, y, ImagePixel(image, x, y));
    ImageUnlock(image);
    ASSERT_EQ(WriteBmp(image, (Folder + "plain.bmp").c_str(), 24), 0);
    ImageDestroy(image);
    ShowThumbs = 0, FastThumbs = 0, UseFThumbs = 1, ThumbProp = 0, ThumbOLan = 1;
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_OPEN_PREVIEW), owner,
                                    (DLGPROC)(void*)OpenDialogPreviewHookProc, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_PREVIEW_CREATE), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_PREVIEW_USE_FAST), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(panel, IDC_PREVIEW_OVER_LAN), BST_UNCHECKED);   // shown off without previews
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_PREVIEW_OVER_LAN)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_PREVIEW_RETHUMB)));
    EXPECT_NE(ThumbPreviewShow, nullptr);

    snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
    snprintf(LastFileName, sizeof LastFileName, "plain.bmp");
    Click(panel, IDC_PREVIEW_CREATE);
    EXPECT_EQ(ShowThumbs, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_PREVIEW_OVER_LAN)));
    Click(panel, IDC_PREVIEW_SAVE_FAST);
    EXPECT_EQ(FastThumbs, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_PREVIEW_RETHUMB)));
    // "Proportional" draws the preview again: the thumbnail, stretched over the square.
    Click(panel, IDC_PREVIEW_PROPORTIONAL);
    EXPECT_EQ(ThumbProp, 1);
    EXPECT_EQ(PaintedAt(panel, 31, 31), RGB(200, 40, 90));
    EXPECT_NE(GetFileAttributesA((Folder + "vozavevo\\plain.bmp.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
    // A failed thumbnail shows the "bad" picture: a cross through its middle.
    PreviewSetImage(panel, 1, nullptr);
    EXPECT_EQ(PaintedAt(panel, 31, 31), RGB(220, 0, 0));
    EXPECT_EQ(PaintedAt(panel, 0, 0), RGB(0, 0, 0));   // the square around it is black
    DestroyWindow(panel);
    EXPECT_EQ(ThumbPreviewShow, nullptr);
    DestroyWindow(owner);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// ---- The Load Image dialog, driven by the mouse ----

// A mouse click (or a double click) of the left button at a point of the screen, as the
// input queue gets it from the hardware.
static void ClickAt(POINT at, int times)
{
    SetCursorPos(at.x, at.y);
    for (int i = 0; i < times; i++) {
        INPUT press[2] = {};
        press[0].type = press[1].type = INPUT_MOUSE;
        press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, press, sizeof press[0]);
    }
}

// Letters typed on the keyboard, as the input queue gets them.
static void TypeLetters(const char* letters)
{
    for (const char* c = letters; *c; c++) {
        INPUT key[2] = {};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = (WORD)toupper((unsigned char)*c);
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, key, sizeof key[0]);
    }
}

// The list of the open dialog's folder.
static HWND FileList(HWND dialog)
{
    HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
    return view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
}

// The middle of the name of the list's entry, on the screen; false when the list lacks it.
static bool EntryPoint(HWND dialog, const char* name, POINT* at)
{
    HWND list = FileList(dialog);
    if (!list) return false;
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = name;
    int item = (int)SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    if (item < 0) return false;
    RECT r = {};
    r.left = LVIR_LABEL;
    if (!SendMessageA(list, LVM_GETITEMRECT, (WPARAM)item, (LPARAM)&r)) return false;
    *at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, at);
    return true;
}

// The colour the screen shows in the middle of the preview square.
static COLORREF PreviewMiddle(HWND dialog)
{
    HWND panel = FindWindowExA(dialog, nullptr, "#32770", nullptr);
    RECT square;
    GetWindowRect(GetDlgItem(panel, IDC_PREVIEW_PICTURE), &square);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, square.left + 31, square.top + 31);
    ReleaseDC(nullptr, screen);
    return c;
}

struct PreviewCase {
    const char* What;
    int32_t Create, Fast, UseFast;   // "Create Thumbs", "Save Fast Thumbs", "Use Fast Thumbs"
    bool FromParent;                 // the dialog opens on the folder above, and the user goes in
    bool Cached;                     // the file's thumbnail is in the cache already
    COLORREF Middle;                 // what the square shows in its middle
};

TEST_F(FileDialogTest, LoadImageTakesTypedNamesAndPreviewsTheClickedFile)
{
    const COLORREF picture = RGB(200, 40, 90), cross = RGB(220, 0, 0);
    const PreviewCase cases[] = {
        {"the switches as they start", 1, 0, 1, false, false, picture},
        {"with fast thumbnails made", 1, 1, 1, false, false, picture},
        {"after a folder change", 1, 0, 1, true, false, picture},
        {"from the cached thumbnail", 0, 1, 1, false, true, picture},
        // Nothing cached and none to be made: the preview gives up and shows its cross.
        {"without Create Thumbs", 0, 0, 1, false, false, cross},
    };
    std::string inner = Folder + "pictures\\";
    CreateDirectoryA(inner.c_str(), nullptr);
    ImageRecord* image = ImageCreate(40, 30, "wtst");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 40; x++) Plain(x, y, ImagePixel(image, x, y));
    ImageUnlock(image);
    ASSERT_EQ(WriteBmp(image, (inner + "plain.bmp").c_str(), 24), 0);
    ImageDestroy(image);
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.What);
        ShowThumbs = c.Create, FastThumbs = c.Fast, UseFThumbs = c.UseFast, ThumbProp = 1, ThumbOLan = 0;
        RemoveFolder(inner + "vozavevo\\");   // what an earlier case cached
        if (c.Cached) {
            snprintf(LastFileFolder, sizeof LastFileFolder, "%s", inner.c_str());
            snprintf(LastFileName, sizeof LastFileName, "plain.bmp");
            MakeThumbnail(nullptr);   // as a load with fast thumbnails leaves it
            ASSERT_NE(GetFileAttributesA((inner + "vozavevo\\plain.bmp.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
            FastThumbs = 0;
        }
        std::string start = c.FromParent ? Folder : inner;
        snprintf(ImagePath, sizeof ImagePath, "%.*s", (int)start.size() - 1, start.c_str());
        LoadDialogName[0] = LoadDialogExtn[0] = 0;
        std::string focus, typed;
        COLORREF shown = 0;
        std::vector<DialogStep> steps;
        steps.push_back(DialogStep("Load Image", [&](HWND d) {
            focus = FocusedControl();
            POINT at;
            if (c.FromParent && EntryPoint(d, "pictures", &at))
                ClickAt(at, 2);
            else
                TypeLetters("pla");
        }, UpFor(400)));
        steps.push_back(DialogStep("Load Image", [&](HWND d) {
            typed = DialogText(d, cmb13);
            POINT at;
            if (EntryPoint(d, "plain.bmp", &at)) ClickAt(at, 1);
        }, UpFor(400)));
        steps.push_back(DialogStep("Load Image", [&](HWND d) {
            shown = PreviewMiddle(d);
            PostCommand(d, IDCANCEL);
        }, UpFor(700)));
        ScriptDialogs(steps);
        EXPECT_EQ(LoadImageCommand(), 1);   // cancelled
        ExpectScriptDone();
        // The keyboard goes to the file name, where typed letters belong.
        EXPECT_EQ(focus, "Edit " + std::to_string(cmb13) + " in ComboBox " + std::to_string(cmb13));
        if (!c.FromParent) {
            EXPECT_EQ(typed, "pla");
        }
        // A cached thumbnail is a JPEG: its colours come back within a few levels.
        EXPECT_NEAR(GetRValue(shown), GetRValue(c.Middle), 4) << std::hex << shown;
        EXPECT_NEAR(GetGValue(shown), GetGValue(c.Middle), 4) << std::hex << shown;
        EXPECT_NEAR(GetBValue(shown), GetBValue(c.Middle), 4) << std::hex << shown;
    }
}

static std::vector<std::string> Boxes;

// A damaged file clicked in the open dialog is previewed without a word: no box, no frame
// chooser, the cross for no preview; and the next Ctrl+O, which previews the file chosen
// last, shows nothing either.
TEST_F(FileDialogTest, ADamagedFileIsPreviewedQuietlyEveryTime)
{
    Boxes.clear();
    Host.MessageBox = [](const char* text, const char*, int) { return Boxes.push_back(text), 1; };
    FILE* f = fopen((Folder + "clip.avi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("RIFF\x10\0\0\0AVI LIST", f);   // an AVI with no streams
    fclose(f);
    ShowThumbs = 1, FastThumbs = 0, UseFThumbs = 1, ThumbOLan = 0;
    snprintf(ImagePath, sizeof ImagePath, "%.*s", (int)Folder.size() - 1, Folder.c_str());
    LoadDialogName[0] = LoadDialogExtn[0] = 0;
    const COLORREF cross = RGB(220, 0, 0);
    COLORREF shown[2] = {0, 0};
    for (int time = 0; time < 2; time++) {
        SCOPED_TRACE(time);
        std::vector<DialogStep> steps;
        if (time == 0)
            steps.push_back(DialogStep("Load Image", [](HWND d) {
                POINT at;
                if (EntryPoint(d, "clip.avi", &at)) ClickAt(at, 1);
            }, UpFor(400)));
        steps.push_back(DialogStep("Load Image", [&shown, time](HWND d) {
            shown[time] = PreviewMiddle(d);
            PostCommand(d, IDCANCEL);
        }, UpFor(700)));
        ScriptDialogs(steps);
        EXPECT_EQ(LoadImageCommand(), 1);   // cancelled
        ExpectScriptDone();
        EXPECT_EQ(Messages, std::vector<int>{});
        EXPECT_EQ(Boxes, std::vector<std::string>{});
        EXPECT_EQ(shown[time], cross) << std::hex << shown[time];
        // A load of the file leaves its name for the next dialog, which starts on it.
        snprintf(LoadDialogName, sizeof LoadDialogName, "clip");
        snprintf(LoadDialogExtn, sizeof LoadDialogExtn, "avi");
    }
}

// ---- Raw Image Load ----

TEST_F(FileDialogTest, RawDialogProposesSizesAndTakesItsFields)
{
    struct Case {
        const char* Name;
        std::function<void(HWND)> Drive;
        int Result;
        int32_t Width, Height, Layout;
        int64_t Start;
    } cases[] = {
        {"proposal kept", [](HWND d) { Click(d, IDOK); }, 1, 640, 480, RAW_LAYOUT_INTERLEAVED, 0},
        {"grey layout and a typed width",
         [](HWND d) {
             Click(d, IDC_RAW_GREY);
             TypeAndLeave(d, IDC_RAW_WIDTH, "300", IDC_RAW_HEIGHT);
             Click(d, IDOK);
         },
         1, 300, 831, RAW_LAYOUT_GREY, 0},
        {"start byte typed before the layout",
         [](HWND d) {
             TypeAndLeave(d, IDC_RAW_START, "640", IDC_RAW_WIDTH);
             Click(d, IDC_RAW_BLOCKS);
             Click(d, IDOK);
         },
         1, 639, 480, RAW_LAYOUT_BLOCKS, 640},
        {"Enter in a field takes what was typed",
         [](HWND d) {
             SetFocus(GetDlgItem(d, IDC_RAW_START));
             SetDlgItemTextA(d, IDC_RAW_START, "100");
             SendMessageA(d, WM_COMMAND, IDOK, 0);
         },
         1, 640, 480, RAW_LAYOUT_INTERLEAVED, 100},
        {"all three fields typed, Enter in the last",
         [](HWND d) {
             SetDlgItemTextA(d, IDC_RAW_START, "12");
             SetDlgItemTextA(d, IDC_RAW_WIDTH, "321");
             SetFocus(GetDlgItem(d, IDC_RAW_HEIGHT));
             SetDlgItemTextA(d, IDC_RAW_HEIGHT, "77");
             SendMessageA(d, WM_COMMAND, IDOK, 0);
         },
         1, 321, 77, RAW_LAYOUT_INTERLEAVED, 12},
        {"cancelled", [](HWND d) { Click(d, IDC_CANCEL_BUTTON); }, 0, 640, 480, RAW_LAYOUT_INTERLEAVED, 0},
        {"closed", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, 0, 640, 480, RAW_LAYOUT_INTERLEAVED, 0},
    };
    for (const Case& c : cases) {
        RawLoadReset();
        snprintf(RawLoad.FileName, sizeof RawLoad.FileName, "c:\\scans\\frame.raw");
        RawLoad.FileLength = 640 * 480 * 3;
        RawLoad.Layout = RAW_LAYOUT_INTERLEAVED;
        std::string name, length, width, height;
        int interleaved = 0;
        WhenShown("Raw Image Load", [&](HWND dialog) {
            name = ItemText(dialog, IDC_RAW_NAME);
            length = ItemText(dialog, IDC_RAW_LENGTH);
            width = ItemText(dialog, IDC_RAW_WIDTH);
            height = ItemText(dialog, IDC_RAW_HEIGHT);
            interleaved = IsDlgButtonChecked(dialog, IDC_RAW_INTERLEAVED) == BST_CHECKED;
            c.Drive(dialog);
        });
        EXPECT_EQ(RunRawDialog(), c.Result) << c.Name;
        EXPECT_EQ(Driven, 1) << c.Name;
        EXPECT_EQ(name, "c:\\scans\\frame.raw");
        EXPECT_EQ(length, "921,600");
        EXPECT_EQ(width + "x" + height, "640x480");
        EXPECT_EQ(interleaved, 1);
        EXPECT_EQ(RawLoad.DialogResult, c.Result) << c.Name;
        if (c.Result != 1) continue;
        EXPECT_EQ(RawLoad.Width, c.Width) << c.Name;
        EXPECT_EQ(RawLoad.Height, c.Height) << c.Name;
        EXPECT_EQ(RawLoad.Layout, c.Layout) << c.Name;
        EXPECT_EQ(RawLoad.StartByte, c.Start) << c.Name;
    }
    RawLoadReset();
}

TEST_F(FileDialogTest, ARawFileReadsWithTheLayoutGivenInTheDialog)
{
    std::string path = Folder + "ramp.raw";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 12; i++) fputc(i * 20, f);
    fclose(f);
    RawLoadReset();
    WhenShown("Raw Image Load", [](HWND dialog) {
        Click(dialog, IDC_RAW_GREY);
        TypeAndLeave(dialog, IDC_RAW_WIDTH, "6", IDC_RAW_HEIGHT);
        TypeAndLeave(dialog, IDC_RAW_HEIGHT, "2", IDC_RAW_START);
        Click(dialog, IDOK);
    });
    ImageRecord* image = ReadRawWithDialog(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width * 100 + image->Height, 602);
    ASSERT_EQ(ImageLock(image), 0);
    for (int i = 0; i < 12; i++) EXPECT_EQ(ImagePixel(image, i % 6, i / 6)[1], i * 20) << i;
    ImageDestroy(image);
    RawLoadReset();
}

// ---- Select Video Frame ----

TEST_F(FileDialogTest, SelectVideoFrameAsksOverTheFrameWindow)
{
    FrameWindow = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(FrameWindow, nullptr);
    struct Case {
        const char* Name;
        int32_t Remembered, Count;
        double Seconds;
        std::function<void(HWND)> Drive;
        int32_t Answer;
        const char* NumberShown;
    } cases[] = {
        {"last choice offered, clamped", 50, 10, 1.0 / 30.0, [](HWND d) { Click(d, IDOK); }, 9, "10"},
        {"frame 0 typed is a cancel", 3, 10, 0.1,
         [](HWND d) {
             TypeAndLeave(d, IDC_SELFRAME_NUMBER, "0", IDC_SELFRAME_TIME);
             Click(d, IDOK);
         },
         -1, "4"},
        {"a time selects its frame", 0, 100, 1.0 / 30.0,
         [](HWND d) {
             TypeAndLeave(d, IDC_SELFRAME_TIME, "1.0", IDC_SELFRAME_NUMBER);
             Click(d, IDOK);
         },
         30, "1"},
        {"Enter in a field takes what was typed", 5, 10, 0.1,
         [](HWND d) {
             SetFocus(GetDlgItem(d, IDC_SELFRAME_NUMBER));
             SetDlgItemTextA(d, IDC_SELFRAME_NUMBER, "3");
             SendMessageA(d, WM_COMMAND, IDOK, 0);
         },
         2, "6"},
        {"Enter in the time field takes the time typed", 0, 100, 0.1,
         [](HWND d) {
             SetFocus(GetDlgItem(d, IDC_SELFRAME_TIME));
             SetDlgItemTextA(d, IDC_SELFRAME_TIME, "0.5");
             SendMessageA(d, WM_COMMAND, IDOK, 0);
         },
         5, "1"},
        {"a frame past the end is the last", 0, 10, 0.1,
         [](HWND d) {
             TypeAndLeave(d, IDC_SELFRAME_NUMBER, "99", IDC_SELFRAME_TIME);
             Click(d, IDOK);
         },
         9, "1"},
        // Index 10 shows the time 0.333, which reads back as index 9: a field left as it was
        // shown is not taken in again.
        {"a typed frame survives the time field", 0, 100, 1.0 / 30.0,
         [](HWND d) {
             TypeAndLeave(d, IDC_SELFRAME_NUMBER, "11", IDC_SELFRAME_TIME);
             Click(d, IDOK);
         },
         10, "1"},
        {"page and line steps", 0, 40, 0.1,
         [](HWND d) {
             Scroll(d, IDC_SELFRAME_SCROLL, SB_PAGERIGHT, 0);
             Scroll(d, IDC_SELFRAME_SCROLL, SB_PAGERIGHT, 0);
             Scroll(d, IDC_SELFRAME_SCROLL, SB_LINELEFT, 0);
             Click(d, IDOK);
         },
         19, "1"},
        {"cancelled", 2, 10, 0.1, [](HWND d) { Click(d, IDC_CANCEL_BUTTON); }, -1, "3"},
        {"closed", 2, 10, 0.1, [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, -1, "3"},
    };
    for (const Case& c : cases) {
        VideoFrameAnswer = c.Remembered;
        std::string number, count, total, file;
        WhenShown("Select Video Frame", [&](HWND dialog) {
            number = ItemText(dialog, IDC_SELFRAME_NUMBER);
            count = ItemText(dialog, IDC_SELFRAME_COUNT);
            total = ItemText(dialog, IDC_SELFRAME_TOTAL);
            file = ItemText(dialog, IDC_SELFRAME_NAME);
            c.Drive(dialog);
        });
        EXPECT_EQ(SelectVideoFrame(c.Count, c.Seconds, "c:\\clips\\walk.flc"), c.Answer) << c.Name;
        EXPECT_EQ(Driven, 1) << c.Name;
        EXPECT_EQ(number, c.NumberShown) << c.Name;
        EXPECT_EQ(count, std::to_string(c.Count)) << c.Name;
        char expected[32];
        snprintf(expected, sizeof expected, "%6.3lf", c.Count * c.Seconds);
        EXPECT_EQ(total, expected) << c.Name;
        EXPECT_EQ(file, "c:\\clips\\walk.flc") << c.Name;
    }
    // The time shown follows the frame: frame 30 of 1/30 s is at one second.
    VideoFrameAnswer = 30;
    std::string time;
    WhenShown("Select Video Frame", [&](HWND dialog) {
        time = ItemText(dialog, IDC_SELFRAME_TIME);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(SelectVideoFrame(100, 0.0, "x.avi"), 30);
    EXPECT_EQ(time, " 1.000");
    DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    // Without a frame window nobody is asked: the remembered choice stands.
    VideoFrameAnswer = 4;
    EXPECT_EQ(SelectVideoFrame(10, 0.1, "x.avi"), 4);
}

// ---- JPEGCHROMASS ----

TEST_F(FileDialogTest, ChromaDialogSetsTheQualityAboveWhichNoSubsampling)
{
    struct Case {
        const char* Name;
        std::function<void(HWND)> Drive;
        int32_t After;
    } cases[] = {
        {"page and line steps, clamped",
         [](HWND d) {
             Scroll(d, IDC_CHROMA_SCROLL, SB_PAGERIGHT, 0);
             Scroll(d, IDC_CHROMA_SCROLL, SB_LINERIGHT, 0);
             Scroll(d, IDC_CHROMA_SCROLL, SB_LINERIGHT, 0);
             Click(d, IDOK);
         },
         100},
        {"dragging shows the value that OK takes",
         [](HWND d) {
             Scroll(d, IDC_CHROMA_SCROLL, SB_THUMBTRACK, 20);
             Click(d, IDOK);
         },
         20},
        {"a typed value is clamped",
         [](HWND d) {
             TypeAndLeave(d, IDC_CHROMA_EDIT, "150", IDOK);
             Click(d, IDOK);
         },
         100},
        {"Cancel puts the old value back",
         [](HWND d) {
             Scroll(d, IDC_CHROMA_SCROLL, SB_PAGELEFT, 0);
             Click(d, IDC_CANCEL_BUTTON);
         },
         89},
    };
    for (const Case& c : cases) {
        JPEGChromaSS = 89;
        std::string shown;
        WhenShown("JPEG quality above which no chroma subsampling", [&](HWND dialog) {
            shown = ItemText(dialog, IDC_CHROMA_EDIT);
            c.Drive(dialog);
        });
        RunModalDialog(JpegChromaDlgProc, "JPEGCHROMASS");
        EXPECT_EQ(Driven, 1) << c.Name;
        EXPECT_EQ(shown, "89") << c.Name;
        EXPECT_EQ(JPEGChromaSS, c.After) << c.Name;
    }
}

// ---- Typed names and the program's paths ----

// A path buffer of the program's size with a guard behind it that no dialog may write into.
struct GuardedPath {
    char Path[QV_MAX_PATH];
    char Guard[DIALOG_PATH_SIZE];
};

// The dialogs that hand a single choice to callers with paths of the program's size.
struct NameDialog {
    const char* Title;
    bool Image;              // ImageFileDialog: the preview on opens, the save-options panel on saves
    const char* Extension;   // the extension it starts from when given "bmp"
};
static const NameDialog NameDialogs[] = {
    {"Load Shape", false, "bmp"},
    {"Save Shape", false, "bmp"},
    {"Load Image", true, "bmp"},
    {"Save Image As...", true, ".bmp"},   // the save type's extension
};

// What a dialog handed back after a name was typed into it and Enter pressed.
struct TypedNameResult {
    int Rc = -1;
    std::string Path, Folder, Name, Extension;
    size_t GuardTouched = 0;
    std::string BoxCaption, BoxText;
    bool BoxTextWhole = false;   // the box's text fits the space it is drawn in, inside the box
};

// The note of a name too long for the program's paths.
static const char TooLongText[] = "Buffer too small for the filename specified by the user\n"
                                  "The longest name taken, with its folder, is 259 characters.";

// Whether the text of a message box's text control shows whole: as the control's font wraps it
// at the control's width, it takes no more than the control's height, and the control lies
// within the box.
static bool BoxTextWhole(HWND box)
{
    HWND control = GetDlgItem(box, 0xFFFF);
    RECT room, inBox, client;
    if (!control || !GetClientRect(control, &room) || !GetWindowRect(control, &inBox) || !GetClientRect(box, &client))
        return false;
    MapWindowPoints(nullptr, box, (POINT*)&inBox, 2);
    char text[1024] = "";
    GetWindowTextA(control, text, sizeof text);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    RECT need = {0, 0, room.right, 0};
    DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.bottom <= room.bottom && need.right <= room.right && inBox.left >= 0 && inBox.top >= 0 &&
           inBox.right <= client.right && inBox.bottom <= client.bottom;
}

// The name typed is taken with Return, or with a click on the dialog's button (button). A name
// refused while the dialog stays (stays) is followed by Escape there.
static TypedNameResult TypeNameIntoDialog(const NameDialog& dialog, const std::string& start, const std::wstring& typed,
                                          bool refused, bool button = false, bool stays = false)
{
    TypedNameResult seen;
    GuardedPath buffer;
    memset(&buffer, 0x5A, sizeof buffer);
    char folder[QV_MAX_PATH], name[QV_MAX_PATH] = "start", extension[QV_MAX_PATH] = "bmp";
    snprintf(folder, sizeof folder, "%s", start.c_str());
    std::vector<DialogStep> steps;
    steps.push_back(DialogStep(dialog.Title, [&](HWND d) {
        HWND box = FileNameControl(d);
        SetFocus(box);
        HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
        SendMessageA(edit ? edit : box, EM_SETSEL, 0, -1);
        TypeUnicodeText(typed.c_str());
    }, UpFor(300)));
    // Enter once every typed character has reached the name box.
    steps.push_back(DialogStep(dialog.Title, [&](HWND d) {
        if (button)
            ClickMiddle(GetDlgItem(d, IDOK));
        else
            PressKey(VK_RETURN);
    }, [&](HWND d) {
        wchar_t text[1024] = L"";
        GetWindowTextW(FileNameControl(d), text, 1024);
        return typed == text;
    }));
    if (refused)
        steps.push_back(DialogStep("Note!", [&](HWND box) {
            seen.BoxCaption = WindowCaption(box);
            seen.BoxText = DialogText(box, 0xFFFF);
            seen.BoxTextWhole = BoxTextWhole(box);
            if (seen.BoxText == TooLongText) ShotWindow(box, "filedlg_nametoolong");
            PostCommand(box, IDOK);
        }, UpFor(300)));
    if (stays) steps.push_back(DialogStep(dialog.Title, [](HWND) { PressKey(VK_ESCAPE); }, UpFor(200)));
    ScriptDialogs(steps);
    char filter[FILTER_BUFFER_SIZE];
    FilterListOf(filter, sizeof filter, STR_SAVE_FILTERS, FILTER_BUFFER_SIZE);
    bool options = dialog.Image && IsSaveDialogTitle(dialog.Title);
    seen.Rc = dialog.Image ? ImageFileDialog(buffer.Path, folder, name, extension, dialog.Title, filter, 0, options, 0)
                           : FileDialog(buffer.Path, folder, name, extension, dialog.Title, filter, 0, 0);
    ExpectScriptDone();
    seen.Path.assign(buffer.Path, strnlen(buffer.Path, sizeof buffer.Path));
    seen.Folder = folder, seen.Name = name, seen.Extension = extension;
    for (char g : buffer.Guard) seen.GuardTouched += g != 0x5A;
    return seen;
}

static std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Names that fit the program's paths come back whole, split into folder, name and extension.
TEST_F(FileDialogTest, TypedNamesThatFitTheProgramsPathsAreTakenWhole)
{
    WinHostInstall();
    Host.RunMessageDialog = RecordDialog;
    std::string start = Folder.substr(0, Folder.size() - 1);
    // The longest path the program holds: QV_MAX_PATH - 1 characters.
    std::string longest(QV_MAX_PATH - 1 - Folder.size() - 4, 'q');
    struct Case {
        std::string Typed, Path, Name;
    } cases[] = {
        {"plain.bmp", Folder + "plain.bmp", "plain"},
        {Folder + longest + ".bmp", Folder + longest + ".bmp", longest},
    };
    // What the opens choose is there.
    for (const Case& c : cases) CloseHandle(CreateFileA(c.Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 0;
    for (const NameDialog& d : NameDialogs)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.Title) + " typed " + c.Typed);
            SaveType = FILETYPE_BMP;
            TypedNameResult seen = TypeNameIntoDialog(d, start, Wide(c.Typed), false);
            EXPECT_EQ(seen.Rc, 0);
            EXPECT_EQ(seen.Path, c.Path);
            EXPECT_EQ(seen.Folder, start);
            EXPECT_EQ(seen.Name, c.Name);
            EXPECT_EQ(seen.Extension, "bmp");
            EXPECT_EQ(seen.GuardTouched, 0u);
        }
    EXPECT_TRUE(Messages.empty());
}

// In a double-byte code page a name the dialog holds in characters can be longer in bytes than
// the program's paths: it is refused with the note the dialog gives a name too long for its
// buffer, and the caller's path and the start it gave stay as they were. Run by the
// "_dbcs" entry of the tests, in a Japanese code page.
TEST_F(FileDialogTest, ANameLongerInBytesThanTheProgramsPathsIsRefused)
{
    if (!IsDBCSLeadByteEx(GetACP(), 0x82)) GTEST_SKIP() << "needs a double-byte code page (code page 932)";
    WinHostInstall();
    Host.RunMessageDialog = RecordDialog;
    std::string start = Folder.substr(0, Folder.size() - 1);
    // 164 hiragana letters: within the dialog's characters, two bytes each in the code page. A
    // folder and a file of 82 each, so that the file the opens choose can be there.
    std::wstring folder = Wide(Folder) + std::wstring(82, L'\u3042');
    std::wstring typed = folder + L"\\" + std::wstring(82, L'\u3042') + L".bmp";
    ASSERT_LT(typed.size(), (size_t)MAX_PATH);
    ASSERT_GE(WideCharToMultiByte(CP_ACP, 0, typed.c_str(), -1, nullptr, 0, nullptr, nullptr), QV_MAX_PATH + 100);
    // The opens take only a file that is there, which a system whose own file names have no
    // letters for the name cannot hold: there only the saves are asked.
    CreateDirectoryW(folder.c_str(), nullptr);
    HANDLE made = CreateFileW(typed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
    for (const NameDialog& d : NameDialogs) {
        if (made == INVALID_HANDLE_VALUE && !IsSaveDialogTitle(d.Title)) continue;
        SCOPED_TRACE(d.Title);
        SaveType = FILETYPE_BMP;
        TypedNameResult seen = TypeNameIntoDialog(d, start, typed, true);
        EXPECT_EQ(seen.Rc, 1);
        EXPECT_EQ(seen.GuardTouched, 0u);
        EXPECT_EQ(seen.BoxCaption, "Note!");
        EXPECT_EQ(seen.BoxText, TooLongText);
        EXPECT_TRUE(seen.BoxTextWhole) << "the note's text was cut";
        EXPECT_EQ(seen.Path, "start.bmp");   // what the dialog started with
        EXPECT_EQ(seen.Folder, start);
        EXPECT_EQ(seen.Name, "start");
        EXPECT_EQ(seen.Extension, d.Extension);
    }
    EXPECT_TRUE(Messages.empty());
}

static std::string Lower(std::string text)
{
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// 1 when the program's 8-bit name and the wide one name the same file.
static bool NamesSameFile(const std::string& name, const std::wstring& wide)
{
    wchar_t a[MAX_PATH] = L"", b[MAX_PATH] = L"", named[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, named, MAX_PATH);
    return GetLongPathNameW(named, a, MAX_PATH) && GetLongPathNameW(wide.c_str(), b, MAX_PATH) && _wcsicmp(a, b) == 0;
}

// The names a user types into every dialog, with Return in some and the button in others: a
// drive letter with no backslash names the file in the dialog's folder, or above it; a bare
// name, a whole path and a name outside the code page are the files they name; a name too long
// for any path is refused with the note. None of them ends the program, and nothing is written
// past the caller's path.
TEST_F(FileDialogTest, EveryTypedNameIsTakenOrRefusedAndNoneEndsTheProgram)
{
    WinHostInstall();
    Host.RunMessageDialog = RecordDialog;
    std::string start = Folder + "in", drive = Folder.substr(0, 2);
    CreateDirectoryA(start.c_str(), nullptr);
    std::wstring wide = Wide(start) + L"\\\u56fe\u7247.bmp";
    struct Case {
        std::wstring Typed;
        std::string Path;   // the file named ("" refused); a wide name's is checked by the file it names
        std::string Name;
    } cases[] = {
        {Wide(drive + "dr.bmp"), start + "\\dr.bmp", "dr"},
        {Wide(drive + "..\\up.bmp"), Folder + "up.bmp", "up"},
        {L"bare.bmp", start + "\\bare.bmp", "bare"},
        {Wide(Folder + "whole.bmp"), Folder + "whole.bmp", "whole"},
        {wide, "", ""},
        {Wide(std::string(250, 'n') + ".bmp"), "", ""},
    };
    // What the opens choose is there.
    for (const Case& c : cases)
        if (!c.Path.empty()) CloseHandle(CreateFileA(c.Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    CloseHandle(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    // The saves name files that are there: the question whether to replace one has its own tests.
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 0;
    int turn = 0;
    for (const NameDialog& d : NameDialogs)
        for (const Case& c : cases) {
            bool button = ++turn % 2 == 0, tooLong = c.Path.empty() && c.Typed != wide;
            SCOPED_TRACE(std::string(d.Title) + (button ? " button " : " Return ") + std::to_string(&c - cases));
            SaveType = FILETYPE_BMP;
            Messages.clear();
            TypedNameResult seen = TypeNameIntoDialog(d, start, c.Typed, tooLong, button, tooLong);
            EXPECT_EQ(seen.GuardTouched, 0u);
            if (tooLong) {
                EXPECT_EQ(seen.Rc, 1);
                EXPECT_EQ(seen.BoxText, TooLongText);
                EXPECT_TRUE(seen.BoxTextWhole) << "the note's text was cut";
                EXPECT_EQ(seen.Path, "start.bmp");
                continue;
            }
            EXPECT_EQ(seen.Rc, 0);
            if (c.Path.empty()) {
                EXPECT_EQ(Lower(seen.Folder), Lower(start));
                if (!IsSaveDialogTitle(d.Title)) {
                    EXPECT_TRUE(NamesSameFile(seen.Path, wide)) << seen.Path;
                }
            } else {
                EXPECT_EQ(Lower(seen.Path), Lower(c.Path));
                EXPECT_EQ(seen.Name, c.Name);
                EXPECT_EQ(seen.Extension, "bmp");
            }
            EXPECT_TRUE(Messages.empty());
        }
}

// A name of one of the system's devices (CON, NUL, PRN, COMn, ..., with any extension or letter
// case, alone or in a path) names no file: every dialog refuses it at once with the
// note of an invalid name and stays, where a save once asked to replace it and then failed.
// Names that only begin like one are files. A name typed with dots or blanks at its end is the
// file without them, as the system names it: a save adds no second extension after them.
TEST_F(FileDialogTest, ADeviceNameIsRefusedAtOnceAndTrailingDotsAreDropped)
{
    WinHostInstall();
    Host.RunMessageDialog = RecordDialog;
    std::string start = Folder + "dev";
    CreateDirectoryA(start.c_str(), nullptr);
    struct Case {
        std::wstring Typed;
        std::string Path;   // the file taken; "" refused
        std::string Name;
        bool SavesOnly = false;   // a file not there yet, which only a save names
    } cases[] = {
        {L"con", "", ""},
        {L"nul.png", "", ""},
        {L"CON.bmp", "", ""},
        {L"prn .bmp", "", ""},
        {L"com1.txt", "", ""},
        {Wide(start + "\\nul.bmp"), "", ""},
        {L"con1.bmp", start + "\\con1.bmp", "con1"},
        {L"s6.bmp.", start + "\\s6.bmp", "s6"},
        {L"s7.bmp ", start + "\\s7.bmp", "s7"},
        {L"new6.bmp.", start + "\\new6.bmp", "new6", true},
        {L"new7.bmp ", start + "\\new7.bmp", "new7", true},
    };
    for (const Case& c : cases)
        if (!c.Path.empty() && !c.SavesOnly)
            CloseHandle(CreateFileA(c.Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 0;
    for (const NameDialog& d : NameDialogs)
        for (const Case& c : cases) {
            if (c.SavesOnly && !IsSaveDialogTitle(d.Title)) continue;
            const bool refused = c.Path.empty();
            SCOPED_TRACE(std::string(d.Title) + " typed " + std::to_string(&c - cases));
            SaveType = FILETYPE_BMP;
            Messages.clear();
            TypedNameResult seen = TypeNameIntoDialog(d, start, c.Typed, refused, false, refused);
            EXPECT_EQ(seen.GuardTouched, 0u);
            if (refused) {
                EXPECT_EQ(seen.Rc, 1);
                EXPECT_EQ(seen.BoxCaption, "Note!");
                EXPECT_EQ(seen.BoxText, "A filename is invalid");
                EXPECT_EQ(seen.Path, "start.bmp");
            } else {
                EXPECT_EQ(seen.Rc, 0);
                EXPECT_EQ(Lower(seen.Path), Lower(c.Path));
                EXPECT_EQ(seen.Name, c.Name);
                EXPECT_EQ(seen.Extension, "bmp");
            }
            EXPECT_TRUE(Messages.empty()) << Messages[0];
        }
}
