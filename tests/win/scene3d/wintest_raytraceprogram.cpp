// Ray Trace as a user meets it in the program: chosen from the Render popup, its panel set
// (antialias, recursion, the scene file found through Browse), run by Ctrl+E on a view and
// taken back by Ctrl+U; a scene that cannot be read leaves the picture and its undo alone; and a
// five-frame time line of Ray Trace cells moves a keyed sphere, each frame equal to the native
// qvtrace at that frame; an antialias chosen while a trace runs waits for the next trace.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animsettings.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "services/filmstate.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/settingsrows.h"
#include "services/win/appwin.h"
#include "shell/settingsfile.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

namespace {

const int ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int RecordDialog(int kind)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return IDOK;
}

std::string ScenePathTyped;
int BrowseAnswered;

// Answers the scene file dialog with the scene's full name once it shows.
void CALLBACK AnswerSceneDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog("Load SceneScript File");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    BrowseAnswered++;
    HWND name = GetDlgItem(dialog, cmb13);
    SetWindowTextA(name ? name : GetDlgItem(dialog, edt1), ScenePathTyped.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

std::string ItemText(HWND dialog, int id)
{
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The mean column of the pixels whose red passes 30: where the red ball is.
double RedColumn(const std::string& pixels, int32_t width)
{
    double sum = 0;
    int32_t count = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if ((uint8_t)pixels[i] > 30) sum += (double)((i / 4) % (size_t)width), count++;
    return count ? sum / count : -1;
}

class RayTraceProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvraytrace")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ViewTablesReset();
        SettingsReset();
        AnimationReset();
        if (KeptBox) Host.MessageBox = KeptBox;
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        if (KeptDialog) Host.RunMessageDialog = KeptDialog;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        FILE* f = fopen(InFolder(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    // The program started on the picture; its one view is the one the keys go to.
    ImageRecord* StartOn(const std::string& png)
    {
        if (programrun::Start("\"" + png + "\"") != 1) return nullptr;
        KeptBox = Host.MessageBox;
        KeptKeyDown = Host.KeyDown;
        KeptDialog = Host.RunMessageDialog;
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        programrun::Pump();
        if (ViewCount != 1) return nullptr;
        // An earlier start's source went with its memory: the picture opened is the source now.
        if (SourceImage != ViewTable[0].Image) {
            ADD_FAILURE() << "the source is not the picture this start opened";
            return nullptr;
        }
        WorkMethod = 1;
        View = (HWND)ViewTable[0].Window;
        return ViewTable[0].Image;
    }
    void Key(WPARAM key, int held)
    {
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
        SendMessageA(View, WM_MOUSEACTIVATE, 0, 0);
        programrun::Pump();
        programrun::Key(View, key, held);
    }
    void Type(int id, const char* text)
    {
        SetDlgItemTextA(OpPanelDialog, id, text);
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, id));
        programrun::Pump();
    }
    void Click(int id)
    {
        SendDlgItemMessageA(OpPanelDialog, id, BM_CLICK, 0, 0);
        programrun::Pump();
    }
    HWND View = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptDialog)(int) = nullptr;
};

TEST_F(RayTraceProgramTest, FromItsPanelOnAViewWithAMapLoadedIntoItsOwnView)
{
    std::string tile = InFolder("tile.png");
    ASSERT_TRUE(programrun::WritePngFixture(tile, 64, 64, [](int32_t x, int32_t y) {
        bool odd = ((x / 8) + (y / 8)) & 1;
        return odd ? FixtureRgb{240, 200, 40} : FixtureRgb{30, 60, 160};
    }));
    Write("look.l3d", "<specular 0.6><roughness 30><transparency 0><reflectivity 0><brilliance 1><ambient 0.15>"
                      "<color 1 1 1><position 6 9 12><object light \"key\"><color 0.3 0.3 0.4><position -8 3 10>"
                      "<object light \"fill\">"
                      "<reflectivity 0.6><color 0.9 0.9 0.95><radius 2><position -3.2 0 0><object sphere \"mirror\">"
                      "<reflectivity 0><imagemap \"" + tile + "\"><radius 1.6><position 0.6 -0.4 2><object sphere \"map\">"
                      "<texturemap \"marble\" 1 0.5 0><color0 0.95 0.95 0.9><color1 0.2 0.25 0.5><radius 1.4>"
                      "<position 3.8 0.6 -1><object sphere \"marble\"><texturemap \"none\" 0 0 0>"
                      "<transparency 0.85><refraction 1.5><reflectivity 0.1><color 0.85 0.95 1><radius 1>"
                      "<position 1.2 1.8 4.5><object sphere \"glass\"><transparency 0><reflectivity 0.2>"
                      "<texturemap \"checker\" 0.1 0 0><color 0.9 0.9 0.9><color1 0.3 0.3 0.3>"
                      "<vtx0 -12 -2.2 12><vtx1 12 -2.2 12><vtx2 0 -2.2 -12><object tri \"floor\">");
    std::string png = InFolder("photo.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 320, 240, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(20 + x / 4), (uint8_t)(30 + y / 4), 60};
    }));
    ImageRecord* image = StartOn(png);
    ASSERT_NE(image, nullptr);
    const std::string original = programrun::Pixels(image);

    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    ASSERT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Render", 3215));
    SendMessageA(FrameWindow, WM_COMMAND, 3215, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3215);
    ASSERT_NE(OpPanelDialog, nullptr);
    Click(1061);
    EXPECT_EQ(RayTraceAntialias, 2);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1061), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1059), BST_UNCHECKED);
    Type(10102, "40");
    EXPECT_EQ(RayTraceRecursion, 16);
    Type(10102, "-3");
    EXPECT_EQ(RayTraceRecursion, 0);
    Type(10102, "4");
    EXPECT_EQ(RayTraceRecursion, 4);
    // Browse: the chosen file's folder and name go into both rows and both edits.
    ScenePathTyped = InFolder("look.l3d");
    BrowseAnswered = 0;
    SetTimer(nullptr, 0, 50, AnswerSceneDialog);
    Click(1034);
    EXPECT_EQ(BrowseAnswered, 1);
    std::string chosen = RayTracePath;
    if (!chosen.empty() && chosen.back() == '\\') chosen.pop_back();
    EXPECT_EQ(EqualNoCase(chosen.c_str(), programrun::SettingsFolder()), 0) << RayTracePath;
    EXPECT_EQ(EqualNoCase(RayTraceFile, "look.l3d"), 0) << RayTraceFile;
    EXPECT_EQ(ItemText(OpPanelDialog, 10103), std::string(RayTracePath));
    EXPECT_EQ(ItemText(OpPanelDialog, 10104), std::string(RayTraceFile));

    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    // The map was not open: it came in a view of its own, and the traced view is on top again.
    ASSERT_EQ(ViewCount, 2);
    EXPECT_EQ(ActiveViewWindow, (HostWindow)View);
    const std::string traced = programrun::Pixels(image);
    EXPECT_NE(traced, original);
    EXPECT_EQ(image->ChangeCount, 1);
    // The map sphere wears the tile's yellow squares.
    int yellow = 0;
    for (size_t i = 0; i + 3 < traced.size(); i += 4)
        yellow += (uint8_t)traced[i] > (uint8_t)traced[i + 2] + 100 && (uint8_t)traced[i + 1] > (uint8_t)traced[i + 2] + 80;
    EXPECT_GT(yellow, 200);
    // The same tracer on a copy of the picture, the map now open, draws the same pixels.
    ImageRecord* copy = ImageCreate(image->Width, image->Height, "copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(ImageLock(copy), 0);
    memcpy(copy->Pixels, original.data(), original.size());
    RayTraceSetup(copy, 0);
    EXPECT_EQ(RayTraceOp(copy->Pixels, nullptr), 0);
    ImageUnlock(copy);
    EXPECT_TRUE(programrun::Pixels(copy) == traced) << "the program's trace differs from the tracer's";
    ImageDestroy(copy);

    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
    InvalidateRect(View, nullptr, TRUE);
    UpdateWindow(View);
    programrun::Pump();
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("raytrace.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture raytrace.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());

    Key('U', ctrl);
    EXPECT_TRUE(programrun::Pixels(image) == original) << "Ctrl+U takes the trace back";

    // A scene that cannot be read: its box, and the picture is left as it was, no change counted.
    Type(10104, "missing.l3d");
    EXPECT_STREQ(RayTraceFile, "missing.l3d");
    int32_t changes = image->ChangeCount;
    Key('E', ctrl);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Note!: Could not read data");
    EXPECT_TRUE(programrun::Pixels(image) == original);
    EXPECT_EQ(image->ChangeCount, changes);
}

TEST_F(RayTraceProgramTest, AFiveFrameTimeLineMovesAKeyedSphere)
{
    Write("keyed.l3d", "<keys \"px\" 1 -4 5 4>"
                       "<specular 0><transparency 0><reflectivity 0><brilliance 1><ambient 0.2>"
                       "<color 1 1 1><position 5 8 10><object light \"l\">"
                       "<color 0.9 0.3 0.2><radius 1.5><position px 0 0><object sphere \"ball\">");
    std::string png = InFolder("black.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 160, 120, [](int32_t, int32_t) { return FixtureRgb{0, 0, 0}; }));
    AnimationReset();
    ImageRecord* image = StartOn(png);
    ASSERT_NE(image, nullptr);
    const std::string before = programrun::Pixels(image);

    RayTraceAntialias = 0;
    RayTraceRecursion = 5;
    snprintf(RayTracePath, SETTINGS_OP_TEXT, "%s", programrun::SettingsFolder());
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "keyed.l3d");
    TimeLineModel = {5, 1, 5, 1};
    ASSERT_EQ(TimeLineInit(5), 0);
    for (int32_t frame = 0; frame < 5; frame++) {
        OpSettingsRecord* cell = NewOpSettingsRecord(3215, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(TimeLineSetCell(0, frame, LOAD_OP, TrackCellOf(cell)), 0);
    }
    // The panel's texts changed after the cells were made: each cell brings its own back.
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "elsewhere.l3d");

    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    SaveResult = 1;
    SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24;
    snprintf(OutPath, sizeof OutPath, "%s", programrun::SettingsFolder());
    snprintf(OutName, sizeof OutName, "ball");
    snprintf(OutExtn, sizeof OutExtn, "png");
    SequenceCounter = 1;
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    char here[MAX_PATH];
    GetModuleFileNameA(nullptr, here, sizeof here);
    *strrchr(here, '\\') = 0;
    std::string tool = UnixName(here) + "/../../host/bin/qvtrace";
    double column[5];
    for (int32_t k = 0; k < 5; k++) {
        char name[32];
        snprintf(name, sizeof name, "ball%04d.png", k + 1);
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s%s", folder.c_str(), name);
        ImageRecord* frame = LoadImageFile(path);
        ASSERT_NE(frame, nullptr) << name;
        column[k] = RedColumn(programrun::Pixels(frame), frame->Width);
        ImageDestroy(frame);
        std::string native = "native" + std::to_string(k) + ".png";
        std::string differ = UnixOutput(folder, tool + " keyed.l3d 160x120 " + native + " --frame " + std::to_string(k) +
                                                    " --frames 5 2>&1; /usr/bin/compare -metric AE " + name + " " +
                                                    native + " null: 2>&1");
        EXPECT_EQ(differ, "0") << "pixels of " << name << " that differ from the native trace";
    }
    // The ball travels left to right and rests on its last key for the last two frames.
    for (int32_t k = 0; k < 3; k++) EXPECT_LT(column[k] + 10, column[k + 1]) << "frame " << k;
    EXPECT_EQ(column[3], column[4]);
    EXPECT_LT(column[0], 80);
    EXPECT_GT(column[3], 80);
    EXPECT_TRUE(programrun::Pixels(ViewTable[0].Image) == before) << "each frame rolled back";
}

// While a trace runs, the antialias chosen in its panel (25 samples where the trace began with
// one) is refused with message 78 and the panel shows the antialias kept; the trace draws
// every pixel with the one it began with: the same picture as alone, not two settings mixed.
void (*KeptShow)(const char*, int, int);
int RadioPosted;

void ShowAndClickAntialias(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (RadioPosted || percent < 30 || strcmp(ProgressState.Levels[0].Title, "Tracing") != 0) return;
    RadioPosted = 1;
    PostMessageA(GetDlgItem(OpPanelDialog, 1063), BM_CLICK, 0, 0);
}

TEST_F(RayTraceProgramTest, AnAntialiasChosenWhileTracingIsRefusedAndNotMixedIn)
{
    Write("ball.l3d", "<ambient 0.1><diffuse 0.9><specular 0.5><roughness 20><color 1 1 1><position 4 6 -9>"
                      "<object light \"key\"><color 0.9 0.3 0.2><radius 3><position 0 0 0><object sphere \"ball\">"
                      "<color 0.2 0.6 0.9><radius 1.2><position 2.6 1.5 -2><object sphere \"moon\">");
    std::string png = InFolder("plain.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 160, 120, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(10 + x / 4), 20, (uint8_t)(30 + y / 4)};
    }));
    ImageRecord* image = StartOn(png);
    ASSERT_NE(image, nullptr);
    SendMessageA(FrameWindow, WM_COMMAND, OP_RAY_TRACE, 0);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    Click(1059);
    ASSERT_EQ(RayTraceAntialias, 0);
    Type(10103, programrun::SettingsFolder());
    Type(10104, "ball.l3d");
    Key('E', ctrl);
    ASSERT_TRUE(Notes.empty()) << Notes[0];
    const std::string alone = programrun::Pixels(image);
    Key('U', ctrl);

    RadioPosted = 0;
    KeptShow = Host.ProgressShow;
    Host.ProgressShow = ShowAndClickAntialias;
    Key('E', ctrl);
    Host.ProgressShow = KeptShow;
    programrun::Pump();
    EXPECT_EQ(RadioPosted, 1);
    EXPECT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes.empty() ? std::string::npos : Notes[0].find("Message 078"), std::string::npos);
    EXPECT_EQ(RayTraceAntialias, 0);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1059), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1063), BST_UNCHECKED);
    EXPECT_TRUE(programrun::Pixels(image) == alone) << "one antialias for the whole picture";
    EXPECT_EQ(image->ChangeCount, 1);
}

}  // namespace
