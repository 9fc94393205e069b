// The image manager inside the running program: opened from the File menu, a folder of
// ImageMagick photos chosen in the tree, thumbnailed, sorted, filtered, found, selected by
// clicks and keys, a file renamed, destroyed and cut, its properties and the preferences
// shown, the splitter dragged to its limits, a double click opening a view; after the exit the
// folder path is in "LUMQVtv.ini" and a restart opens the manager on the same folder. A long
// thumbnail run counts in the title and stops at the pane's Stop button.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagemanager/entries.h"
#include "imagemanager/fileops.h"
#include "imagemanager/imstate.h"
#include "imagemanager/pane.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/inifile.h"
#include "services/log.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/imagemanager/managertree.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/programstart.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

namespace {

using namespace programrun;

// ---- Dialogs answered by a script ----

// One dialog the test expects: found by caption, a control's text set, a box ticked, then a
// command posted. Texts of the controls named in Read are kept for the test to look at.
struct DialogStep {
    const char* Caption;
    int EditId;              // 0: no text to set
    const char* EditText;
    int CheckId;             // 0: no box to tick
    int Command;
    std::vector<int> Read;
};

std::vector<DialogStep> Script;
std::vector<std::string> ReadTexts;   // in the order of Read
std::vector<std::string> Unexpected;   // dialogs that no step was waiting for
int ScriptTicks;

void CALLBACK RunScript(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    if (Script.empty() || caption != std::string(Script.front().Caption)) {
        // Something nobody expected would hang the test: note it and close it.
        if (++ScriptTicks > 40) {
            char text[512] = "";
            GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
            Unexpected.push_back(std::string(caption) + ": " + text);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            ScriptTicks = 0;
        }
        return;
    }
    ScriptTicks = 0;
    DialogStep step = Script.front();
    Script.erase(Script.begin());
    for (int id : step.Read) {
        char text[512] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        ReadTexts.push_back(text);
    }
    if (step.EditId) SetDlgItemTextA(dialog, step.EditId, step.EditText);
    if (step.CheckId) SendMessageA(GetDlgItem(dialog, step.CheckId), BM_CLICK, 0, 0);
    PostMessageA(dialog, WM_COMMAND, (WPARAM)step.Command, 0);
}

// ---- The fixture folder ----

const int PhotoCount = 20;
const WPARAM FileManager = 40158;   // File > Manager

bool FileThere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ManagerProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        snprintf(SettingsFolder(), MAX_PATH, "%sqvmanager-%lu", temp, GetCurrentProcessId());
        // One left by a run that did not end, under a process id used again, starts empty.
        RemoveSettingsFolder();
        CreateDirectoryA(SettingsFolder(), nullptr);
        UnregisterProgramClasses();
        ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    }
    static void TearDownTestSuite()
    {
        RemoveSettingsFolder();
        UnregisterProgramClasses();
    }
    // Removed from the folder above, where the command's own output can still be written.
    static void RemoveSettingsFolder()
    {
        std::string folder = SettingsFolder();
        size_t cut = folder.find_last_of('\\');
        UnixOutput(folder.substr(0, cut + 1), "rm -rf '" + folder.substr(cut + 1) + "'; echo");
    }
    void SetUp() override
    {
        Pics = std::string(SettingsFolder()) + "\\pics";
        Script.clear(), ReadTexts.clear(), Unexpected.clear();
        ScriptTicks = 0;
        Timer = SetTimer(nullptr, 0, 30, RunScript);
    }
    void TearDown() override
    {
        KillTimer(nullptr, Timer);
        if (FrameWindow && IsWindow(FrameWindow)) Exit();
        FrameWindow = nullptr;
        LogClose();
        IniFolderQuery = nullptr;
        ViewTablesReset();
        SettingsReset();
        EXPECT_EQ(Unexpected, std::vector<std::string>());
    }

    int Start()
    {
        int started = programrun::Start("");
        Host.KeyDown = FakeKeyDown;
        Pump();
        return started;
    }
    void Exit()
    {
        ExitQuestions[1] = [] { return 0; };
        PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
        EXPECT_EQ(RunMessageLoop(), 0);
        if (IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
    }

    ImageManagerState* Manager() { return &ImageManagerLive; }
    HWND Pane() { return PaneOf(Manager()); }
    std::string Title()
    {
        char text[300] = "";
        GetWindowTextA(FrameOf(Manager()), text, sizeof text);
        return text;
    }
    std::string Shown(int count) { return "The Image Manager " + std::to_string(count) + " Files shown - Filter = *.* "; }
    // Selects the folder in the tree as a user would.
    bool SelectFolder(const std::string& target) { return SelectManagerFolder(Manager(), target); }
    LPARAM CellPoint(int32_t k)
    {
        CellRect r = PaneCellRect(Manager(), k, 0, 0);
        return MAKELPARAM((r.X0 + r.X1) / 2, (r.Y0 + r.Y1) / 2);
    }
    void Click(int32_t k, WPARAM keys)
    {
        SendMessageA(Pane(), WM_LBUTTONDOWN, keys, CellPoint(k));
        UpdateWindow(Pane());
    }
    void Command(int id)
    {
        SendMessageA(Pane(), WM_COMMAND, (WPARAM)id, 0);
        UpdateWindow(Pane());
        Pump();
    }
    // The pane acts on the release of a key it saw pressed.
    void Key(WPARAM key, int held = 0)
    {
        HeldKeys() = held;
        SendMessageA(Pane(), WM_KEYDOWN, key, 0);
        SendMessageA(Pane(), WM_KEYUP, key, 0);
        HeldKeys() = 0;
        UpdateWindow(Pane());
        Pump();
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        for (ListNode* n = Manager()->Entries ? Manager()->Entries->First : nullptr; n; n = n->ln_succ)
            if (!EntryOf(n)->Removed && EntryOf(n)->Selected) names.push_back(EntryOf(n)->Name);
        return names;
    }
    std::string FirstShown()
    {
        ListNode* n = Manager()->Entries ? Manager()->Entries->First : nullptr;
        while (n && EntryOf(n)->Removed) n = n->ln_succ;
        return n ? EntryOf(n)->Name : "";
    }
    // A splitter drag from x 2 to x, in one move and the release.
    void Drag(int16_t x)
    {
        HWND splitter = SplitterOf(Manager());
        SendMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 100));
        SendMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((WORD)x, 100));
        SendMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM((WORD)x, 100));
        Pump();
    }
    int32_t FrameClientWidth()
    {
        RECT r;
        GetClientRect(FrameOf(Manager()), &r);
        return r.right;
    }

    // The middle of cell k on the screen, where a user's click lands on it.
    POINT CellOnScreen(int32_t k)
    {
        LPARAM at = CellPoint(k);
        POINT p = {(int16_t)LOWORD(at), (int16_t)HIWORD(at)};
        ClientToScreen(Pane(), &p);
        return p;
    }
    // Lets the program run its loop for a while, as it does between a user's clicks.
    static void RunFor(DWORD ms)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
            Pump();
            Sleep(10);
        }
    }

    std::string Pics;
    UINT_PTR Timer = 0;
};


TEST_F(ManagerProgramTest, BrowseThumbnailSelectHandleFilesAndComeBackToTheFolder)
{
    // ---- Twenty photos by ImageMagick, a text file, a program and a subfolder ----
    std::string made = UnixOutput(
        std::string(SettingsFolder()) + "\\",
        "mkdir -p pics/album && cd pics && for i in $(seq 1 " + std::to_string(PhotoCount) +
            "); do n=$(printf %02d $i); /usr/bin/convert -seed $i -size $((100 + 5 * i))x$((75 + 4 * i)) "
            "plasma:fractal -depth 8 photo$n.png || exit 1; done && echo notes > notes.txt && echo MZ > run.exe && "
            "/usr/bin/convert -size 40x30 xc:red album/inner.png && echo made");
    ASSERT_EQ(made, "made\n");

    // ---- Opened from the File menu; a second time only activates it ----
    ASSERT_EQ(Start(), 1);
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    ASSERT_EQ(Manager()->Open, 1u);
    HWND frame = FrameOf(Manager());
    char cls[32] = "";
    GetClassNameA(frame, cls, sizeof cls);
    EXPECT_STREQ(cls, "tv_class");
    EXPECT_EQ(Title(), "The Image Manager");
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    EXPECT_EQ(FrameOf(Manager()), frame);
    ASSERT_NE(TreeOf(Manager()), nullptr);

    // ---- The folder chosen in the tree: nothing is thumbnailed yet ----
    ASSERT_TRUE(SelectFolder(Pics));
    EXPECT_EQ(Title(), Shown(0));
    EXPECT_EQ(std::string(Manager()->FolderPath), Pics + "\\");

    // ---- Thumbnail this Directory, from the menu that an empty folder offers ----
    Command(IDM_TV2_THUMB_FOLDER);
    EXPECT_EQ(Title(), Shown(PhotoCount));
    EXPECT_EQ(Manager()->EntryCount, PhotoCount);
    EXPECT_TRUE(FileThere(Pics + "\\vozavevo\\photo07.png.jpg"));
    EXPECT_FALSE(FileThere(Pics + "\\vozavevo\\notes.txt.jpg"));
    EXPECT_FALSE(FileThere(Pics + "\\vozavevo\\run.exe.jpg"));
    EXPECT_EQ(UnixOutput(Pics + "\\", "/usr/bin/identify -format '%w %h %Q' vozavevo/photo07.png.jpg"), "128 128 75");
    // The cache folder never shows in the tree; the album does.
    HWND tree = TreeOf(Manager());
    HTREEITEM pics = TreeView_GetSelection(tree);
    std::vector<std::string> children;
    for (HTREEITEM c = TreeView_GetChild(tree, pics); c; c = TreeView_GetNextSibling(tree, c)) {
        char text[260] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = c;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TreeView_GetItem(tree, &item);
        children.push_back(text);
    }
    EXPECT_EQ(children, std::vector<std::string>{"album"});

    // ---- Sorts ----
    Command(IDM_TV_SORT_NAME_DOWN);
    EXPECT_EQ(FirstShown(), "photo20.png");
    EXPECT_EQ(IMsortmode, 2);
    Command(IDM_TV_SORT_SIZE_UP);
    EXPECT_EQ(FirstShown(), "photo01.png");   // the smallest plasma
    Command(IDM_TV_SORT_NAME_UP);
    EXPECT_EQ(FirstShown(), "photo01.png");

    // ---- Two selected with their names under them: the picture for the notes ----
    ImageManagerState* m = Manager();
    m->LegendsOn = 1;
    Click(1, 0);
    Click(6, MK_CONTROL);
    EXPECT_EQ(Selected().size(), 2u);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    Capture shot = CaptureWindow(frame);
    ASSERT_GT(shot.Width, 0);
    const char* keep = getenv("QV_MANAGER_SHOT");
    if (keep && keep[0])
        WriteBmpFixture(keep, shot.Width, shot.Height, [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
    // The backdrop, a selection frame and thumbnail pixels are all on screen.
    RECT paneRect;
    GetWindowRect(Pane(), &paneRect);
    RECT frameRect;
    GetWindowRect(frame, &frameRect);
    CellRect cell = PaneCellRect(m, 1, paneRect.left - frameRect.left, paneRect.top - frameRect.top);
    FixtureRgb backdrop = shot.At(cell.X0 - 6, cell.Y0 - 6);
    EXPECT_TRUE(backdrop == FixtureRgb({0, 0, 128})) << (int)backdrop.R << " " << (int)backdrop.G << " " << (int)backdrop.B;
    FixtureRgb frameColour = shot.At(cell.X0 - 1, cell.Y0 - 1);
    EXPECT_TRUE(frameColour == FixtureRgb({255, 255, 0}));

    // ---- Clicks with Control and Shift ----
    Click(0, 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"photo01.png"});
    Click(2, MK_CONTROL);
    Click(5, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"photo01.png", "photo03.png", "photo04.png", "photo05.png",
                                                     "photo06.png"}));
    Click(3, MK_CONTROL);
    EXPECT_EQ(Selected().size(), 4u);
    Command(IDM_TV_INVERT);
    EXPECT_EQ(Selected().size(), (size_t)PhotoCount - 4);
    Command(IDM_TV_DESELECT);
    EXPECT_TRUE(Selected().empty());

    // ---- Keys scroll by rows ----
    ASSERT_GT(m->Columns, 1);
    ASSERT_GT(m->Rows, 1);
    EXPECT_EQ(m->Scroll.Maximum, PhotoCount / m->Columns);
    Key(VK_END);
    EXPECT_EQ(m->TopRow, m->Scroll.Maximum);
    Key(VK_HOME);
    EXPECT_EQ(m->TopRow, 0);
    Key(VK_DOWN);
    EXPECT_EQ(m->TopRow, 1);
    Key(VK_UP);
    EXPECT_EQ(m->TopRow, 0);

    // ---- Find (key F), Find Next (F3, with Shift backwards), Select Matching (key S) ----
    Script = {{"Enter Pattern to Match to find an image", IDC_TV_EDIT, "PHOTO1?.png", 0, IDOK, {}}};
    Key('F');
    EXPECT_EQ(Selected(), std::vector<std::string>{"photo10.png"});
    Key(VK_F3);
    EXPECT_EQ(Selected(), std::vector<std::string>{"photo11.png"});
    Key(VK_F3, 1 << HOSTKEY_SHIFT);
    EXPECT_EQ(Selected(), std::vector<std::string>{"photo10.png"});
    // The release of the Enter that closed Find reaches the pane: it opens nothing.
    int32_t images = ImageCount;
    SendMessageA(Pane(), WM_KEYUP, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(ImageCount, images);
    // End, then Find: the first cell shown lies past the last entry; nothing is found, and
    // Find Next finds nothing after it either.
    Key(VK_END);
    Script = {{"Enter Pattern to Match to find an image", IDC_TV_EDIT, "photo0[12].png", 0, IDOK, {}}};
    Key('F');
    EXPECT_TRUE(Selected().empty());
    Key(VK_F3);
    EXPECT_TRUE(Selected().empty());
    Key(VK_HOME);
    Script = {{"Enter Pattern to Match to select image(s)", IDC_TV_EDIT, "photo0[1-3]*|PHOTO20.png", 0, IDOK, {}}};
    Key('S');
    EXPECT_EQ(Selected(), (std::vector<std::string>{"photo01.png", "photo02.png", "photo03.png", "photo20.png"}));

    // ---- Filter ----
    Script = {{"Enter Pattern to Match to filter images", IDC_TV_EDIT, "*1*.png", 0, IDOK, {}}};
    Command(IDM_TV_FILTER);
    EXPECT_EQ(Title(), "The Image Manager 11 Files shown - Filter = *1*.png ");
    EXPECT_STREQ(IMfilter, "*1*.png");
    Script = {{"Enter Pattern to Match to filter images", IDC_TV_EDIT, "*.*", 0, IDOK, {}}};
    Command(IDM_TV2_FILTER);
    EXPECT_EQ(Title(), Shown(PhotoCount));

    // ---- Rename the current image, then its properties ----
    Click(0, 0);
    Script = {{"Change Filename", IDC_TV_EDIT, "first.png", 0, IDOK, {}}};
    Command(IDM_TV_RENAME);
    EXPECT_TRUE(FileThere(Pics + "\\first.png"));
    EXPECT_TRUE(FileThere(Pics + "\\vozavevo\\first.png.jpg"));
    EXPECT_FALSE(FileThere(Pics + "\\photo01.png"));
    EXPECT_FALSE(FileThere(Pics + "\\vozavevo\\photo01.png.jpg"));
    Script = {{"Image Properties", 0, nullptr, 0, IDOK, {IDC_PROP_XDIM, IDC_PROP_YDIM, IDC_PROP_FORMAT, IDC_PROP_LAYERS}}};
    Command(IDM_TV_PROPERTIES);
    EXPECT_EQ(ReadTexts, (std::vector<std::string>{"105", "79", "PNG", "Atomic"}));

    // ---- Preferences: the quality is clamped ----
    Script = {{"Image Manager Preferences", IDC_PREFS_QUALITY, "150", 0, IDOK, {}}};
    Command(IDM_TV_PREFERENCES);
    EXPECT_EQ(ThumbQ, 100);

    // ---- The Delete key destroys (Delete=Destroy), asked first ----
    Command(IDM_TV_SORT_NAME_DOWN);
    Click(0, 0);
    ASSERT_EQ(Selected(), std::vector<std::string>{"photo20.png"});
    Script = {{"Destroy Selected Image(s)", 0, nullptr, 0, IDYES, {}}};
    Key(VK_DELETE);
    EXPECT_FALSE(FileThere(Pics + "\\photo20.png"));
    EXPECT_FALSE(FileThere(Pics + "\\vozavevo\\photo20.png.jpg"));
    EXPECT_EQ(Title(), Shown(PhotoCount - 1));

    // ---- Cut: the file goes only when the clipboard took the picture ----
    Click(0, 0);
    ASSERT_EQ(Selected(), std::vector<std::string>{"photo19.png"});
    Script = {{"Cut Single Image to clipboard", 0, nullptr, 0, IDYES, {}}};
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    Script.push_back({"Cut Single Image to clipboard", 0, nullptr, 0, IDOK, {}});   // the report, if any
    Command(IDM_TV_CUT);
    int kept = FileThere(Pics + "\\photo19.png");
    EXPECT_NE(kept, IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(Title(), Shown(PhotoCount - 2 + kept));
    Script.clear();

    Command(IDM_TV_SORT_NAME_UP);

    // ---- A copy onto a name the destination has: the move check asks for another ----
    std::string album = Pics + "\\album";
    ASSERT_TRUE(CopyFileA((Pics + "\\photo05.png").c_str(), (album + "\\photo02.png").c_str(), FALSE));
    Click(1, 0);
    ASSERT_EQ(Selected(), std::vector<std::string>{"photo02.png"});
    Script = {{"File Already Exists in Destination Directory", IDC_TV_EDIT, "photo02b.png", 0, IDOK, {}}};
    MoveMode = 0;
    MoveOrCopySelected(m, album.c_str());
    EXPECT_TRUE(FileThere(album + "\\photo02b.png"));
    EXPECT_TRUE(FileThere(album + "\\vozavevo\\photo02b.png.jpg"));
    EXPECT_TRUE(FileThere(Pics + "\\photo02.png"));
    EXPECT_EQ(Title(), Shown(PhotoCount - 2 + kept));

    // ---- While the frame is sized the title tells the grid that fits ----
    RECT frameNow;
    GetWindowRect(frame, &frameNow);
    SendMessageA(frame, WM_ENTERSIZEMOVE, 0, 0);
    SetWindowPos(frame, nullptr, 0, 0, frameNow.right - frameNow.left + 150, frameNow.bottom - frameNow.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT paneClient;
    GetClientRect(Pane(), &paneClient);
    char sized[64];
    snprintf(sized, sizeof sized, "Sized for: %d by %d", (int)ImageManagerColumnsFor(m, paneClient.right),
             (int)ImageManagerRowsFor(m, paneClient.bottom));
    EXPECT_EQ(Title(), sized);
    SendMessageA(frame, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Title(), Shown(PhotoCount - 2 + kept));
    EXPECT_EQ(IMgrWidth, frameNow.right - frameNow.left + 150);
    SetWindowPos(frame, nullptr, 0, 0, frameNow.right - frameNow.left, frameNow.bottom - frameNow.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump();

    // ---- The splitter stops 50 pixels from either side ----
    Drag(-3000);
    EXPECT_EQ(m->TreeWidth, 50);
    RECT treeRect;
    GetWindowRect(TreeOf(m), &treeRect);
    EXPECT_EQ(treeRect.right - treeRect.left, 50);
    Drag(3000);
    EXPECT_EQ(m->TreeWidth, FrameClientWidth() - 50);
    EXPECT_EQ(m->PaneWidth, 50 - m->SplitterWidth);
    Drag((int16_t)(270 - FrameClientWidth()));   // back to 218
    EXPECT_EQ(m->TreeWidth, 218);

    // ---- A double click opens the image in a view ----
    SendMessageA(Pane(), WM_LBUTTONDBLCLK, 0, CellPoint(2));
    Pump();
    EXPECT_EQ(ViewCount, 1);

    // ---- The exit writes the folder path; a restart comes back to it ----
    Exit();
    std::string settings = std::string(SettingsFolder()) + "\\";
    std::string count = UnixOutput(settings, "crudini --get LUMQVtv.ini LumQvTv TnaCount");
    ASSERT_FALSE(count.empty());
    EXPECT_GE(atoi(count.c_str()), 4);
    EXPECT_EQ(UnixOutput(settings, "crudini --get LUMQVtv.ini LumQvTv TnaName0"), "pics\n");
    std::string last = UnixOutput(settings, "crudini --get LUMQVtv.ini LumQvTv TnaName" + std::to_string(atoi(count.c_str()) - 1));
    EXPECT_FALSE(last.empty());

    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(TreePathCount, atoi(count.c_str()));
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    ASSERT_EQ(Manager()->Open, 1u);
    EXPECT_EQ(std::string(Manager()->FolderPath), Pics + "\\");
    EXPECT_EQ(Title(), Shown(PhotoCount - 2 + kept));
}

// ---- A long thumbnail run ----

std::vector<std::string> ProgressTitles;
HWND RunFrame, RunPane;
int StoppedAt = -1;

// On a timer that fires between two thumbnails: the title as the user sees it, and the Stop
// button clicked once three thumbnails are made.
void CALLBACK StopAfterAFew(HWND, UINT, UINT_PTR, DWORD)
{
    char text[300] = "";
    GetWindowTextA(RunFrame, text, sizeof text);
    const char* counts = strstr(text, "Thumb Folder: ");
    if (!counts || StoppedAt >= 0) return;
    if (ProgressTitles.empty() || ProgressTitles.back() != text) ProgressTitles.push_back(text);
    int made = 0, total = 0;
    HWND stop = GetDlgItem(RunPane, IDC_TV_THUMB_STOP);
    if (sscanf(counts, "Thumb Folder: %d of %d", &made, &total) != 2 || made < 3 || !stop) return;
    const char* keep = getenv("QV_MANAGER_STOP_SHOT");
    if (keep && keep[0]) {
        Capture shot = CaptureWindow(RunFrame);
        WriteBmpFixture(keep, shot.Width, shot.Height, [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
    }
    StoppedAt = made;
    SendMessageA(stop, BM_CLICK, 0, 0);
}

// Thumbnailing a folder of many pictures takes long: the title counts the thumbnails made
// and the pane's Stop button ends the run between two of them; the pane then shows the
// thumbnails made, and the button is gone.
TEST_F(ManagerProgramTest, ALongThumbnailRunShowsHowFarItIsAndStopsWhenAsked)
{
    const int count = 40;
    std::string many = std::string(SettingsFolder()) + "\\many";
    CreateDirectoryA(many.c_str(), nullptr);
    for (int i = 0; i < count; i++) {
        char name[32];
        snprintf(name, sizeof name, "\\shot%02d.png", i);
        ASSERT_TRUE(WritePngFixture(many + name, 160, 120, [i](int32_t x, int32_t y) {
            return FixtureRgb{(uint8_t)(x + 3 * i), (uint8_t)(y * 2), (uint8_t)(i * 6)};
        }));
    }
    ASSERT_EQ(Start(), 1);
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    ASSERT_TRUE(SelectFolder(many));
    EXPECT_EQ(Title(), Shown(0));
    RunFrame = FrameOf(Manager()), RunPane = Pane();
    ProgressTitles.clear();
    StoppedAt = -1;
    UINT_PTR timer = SetTimer(nullptr, 0, 15, StopAfterAFew);
    Command(IDM_TV2_THUMB_FOLDER);
    KillTimer(nullptr, timer);

    int made = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((many + "\\vozavevo\\*.jpg").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do made++;
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    ASSERT_FALSE(ProgressTitles.empty());
    EXPECT_EQ(ProgressTitles[0], "The Image Manager Thumb Folder: 0 of 40 made - Stop or Esc ends it");
    EXPECT_GE(StoppedAt, 3);
    EXPECT_EQ(made, StoppedAt) << "the run ends before the next thumbnail";
    EXPECT_EQ(Manager()->EntryCount, made) << "what was made is shown";
    EXPECT_EQ(Title(), Shown(made));
    EXPECT_EQ(GetDlgItem(Pane(), IDC_TV_THUMB_STOP), nullptr);
    UnixOutput(std::string(SettingsFolder()) + "\\", "rm -rf many; echo");
}

// A picture named in Chinese beside a plain one: the folder lists both, the thumbnail run
// makes both, and a double click on it opens it in a view.
TEST_F(ManagerProgramTest, APictureNamedInChineseIsListedThumbnailedAndOpened)
{
    std::string folder = std::string(SettingsFolder()) + "\\cjk", plain = folder + "\\plain.png";
    CreateDirectoryA(folder.c_str(), nullptr);
    auto pixel = [](int32_t x, int32_t y) { return FixtureRgb{(uint8_t)(x * 3), (uint8_t)(y * 4), 90}; };
    ASSERT_TRUE(WritePngFixture(folder + "\\made.png", 60, 45, pixel));
    wchar_t made[MAX_PATH], chinese[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, (folder + "\\made.png").c_str(), -1, made, MAX_PATH);
    MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, chinese, MAX_PATH);
    wcscat(chinese, L"\\\u56fe\u50cf.png");
    ASSERT_TRUE(MoveFileExW(made, chinese, 0));
    ASSERT_TRUE(WritePngFixture(plain, 60, 45, pixel));
    ASSERT_EQ(Start(), 1);
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    ASSERT_TRUE(SelectFolder(folder));
    Command(IDM_TV2_THUMB_FOLDER);
    ASSERT_EQ(Manager()->EntryCount, 2);
    EXPECT_EQ(Title(), Shown(2));
    int32_t cell = -1, k = 0;
    for (ListNode* n = Manager()->Entries->First; n; n = n->ln_succ, k++) {
        std::string name = EntryOf(n)->Name;
        EXPECT_TRUE(FileThere(folder + "\\" + name)) << name;
        if (name != "plain.png") cell = k;
    }
    ASSERT_GE(cell, 0);
    SendMessageA(Pane(), WM_LBUTTONDBLCLK, 0, CellPoint(cell));
    Pump();
    ASSERT_EQ(ViewCount, 1);
    ASSERT_EQ(ImageCount, 1);
    EXPECT_EQ(ImageList[0]->Width, 60);
    UnixOutput(std::string(SettingsFolder()) + "\\", "rm -rf cjk; echo");
}

// Two.png's thumbnail clicked, Delete pressed: the question names two.png, stands over the
// manager and holds it, so a click on one.png's thumbnail while it is open selects nothing;
// Yes destroys two.png and leaves one.png as it was, byte for byte.
TEST_F(ManagerProgramTest, DestroyTakesTheFileTheQuestionNamedWhileTheManagerWaits)
{
    std::string made = UnixOutput(std::string(SettingsFolder()) + "\\",
                                  "mkdir -p pick && cd pick && /usr/bin/convert -seed 3 -size 90x60 plasma:fractal -depth 8 "
                                  "one.png && /usr/bin/convert -size 80x50 gradient:red-blue -depth 8 two.png && echo made");
    ASSERT_EQ(made, "made\n");
    const std::string folder = std::string(SettingsFolder()) + "\\pick", one = folder + "\\one.png";
    const std::vector<uint8_t> before = ReadFileBytes(one);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Start(), 1);
    SendMessageA(FrameWindow, WM_COMMAND, FileManager, 0);
    ASSERT_TRUE(SelectFolder(folder));
    Command(IDM_TV2_THUMB_FOLDER);
    Command(IDM_TV_SORT_NAME_UP);
    ASSERT_EQ(FirstShown(), "one.png");
    HWND frame = FrameOf(Manager());
    SetForegroundWindow(frame);
    RunFor(300);
    const POINT onOne = CellOnScreen(0), onTwo = CellOnScreen(1);
    ASSERT_EQ(WindowFromPoint(onTwo), Pane()) << "two.png's thumbnail is covered";
    ClickScreen(onTwo);
    RunFor(300);
    ASSERT_EQ(Selected(), std::vector<std::string>{"two.png"});

    std::string text;
    HWND owner = nullptr;
    BOOL managerTookInput = TRUE;
    WhenShown("Destroy Selected Image(s)", [&](HWND box) {
        char buffer[1024] = "";
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        owner = GetWindow(box, GW_OWNER);
        managerTookInput = IsWindowEnabled(frame);
        // Out of the way of one.png's thumbnail, as a user would drag it.
        RECT r;
        GetWindowRect(box, &r);
        if (PtInRect(&r, onOne)) {
            int32_t x = onOne.x > r.right - r.left + 20 ? 0 : onOne.x + 40;
            SetWindowPos(box, nullptr, x, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ClickScreen(onOne);
        RunFor(400);
        PostMessageA(box, WM_COMMAND, IDYES, 0);
    });
    Keys({VK_DELETE});
    for (int wait = 0; wait < 150 && !Driven; wait++) RunFor(20);
    RunFor(300);
    ASSERT_EQ(Driven, 1) << "Delete asked nothing";
    EXPECT_EQ(text, "Destroy two.png?\n\nIt is overwritten with random bytes and then deleted, with its thumbnail. "
                    "This cannot be undone.");
    EXPECT_EQ(owner, frame) << "the question is not the manager's";
    EXPECT_FALSE(managerTookInput) << "the manager took clicks while it asked";
    EXPECT_TRUE(ReadFileBytes(one) == before) << "one.png was changed";
    EXPECT_TRUE(FileThere(folder + "\\vozavevo\\one.png.jpg"));
    EXPECT_FALSE(FileThere(folder + "\\two.png"));
    EXPECT_FALSE(FileThere(folder + "\\vozavevo\\two.png.jpg"));
    EXPECT_EQ(Title(), Shown(1));
    UnixOutput(std::string(SettingsFolder()) + "\\", "rm -rf pick; echo");
}

}  // namespace
