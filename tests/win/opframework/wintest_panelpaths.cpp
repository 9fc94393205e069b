// Folders, paths and file names with spaces in them, in the running program: typed into the
// boxes of the operation panels and of the dialogs that hold one, chosen with the panels'
// Browse, Load and Save, and through the settings files. Every one keeps its whole text: a
// folder "My Scenes" is not "My". Ray Trace, Transition and Script then run on a picture from
// the files chosen there, and the picture shows what each file says.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/seqcontrols.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "execution/settingsfile.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/transitiontime.h"
#include "ops/operationsettings.h"
#include "qv_res.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/scenesettings.h"
#include "scripting/scriptops.h"
#include "scripting/scriptsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/settingsrows.h"
#include "services/win/appwin.h"
#include "shell/settingsfile.h"
#include "shell/shellsettings.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

const char Typed[] = "C:\\My Files\\a b.ext";
const int ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;   // the boxes a run showed

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int RecordDialog(int kind)
{
    Notes.push_back("numbered message, kind " + std::to_string(kind));
    return IDOK;
}

// The pixel's red, green and blue as 0xRRGGBB.
uint32_t RgbAt(ImageRecord* image, int32_t x, int32_t y)
{
    if (ImageLock(image)) return 0xFFFFFFFFu;
    const uint8_t* p = ImagePixel(image, x, y);
    const uint32_t v = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    ImageUnlock(image);
    return v;
}

std::string Text(HWND dialog, int id)
{
    char text[600] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Keys into an edit: the focus, its text selected, then the characters one by one.
void TypeInto(HWND edit, const std::string& text)
{
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : text) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)c, 1);
}

// A file dialog answered with a full name typed into its name box, then OK.
DialogStep AnswerFileDialog(const char* caption, const std::string& path)
{
    return DialogStep(caption, [path](HWND dialog) {
        HWND name = GetDlgItem(dialog, cmb13);
        SetWindowTextA(name ? name : GetDlgItem(dialog, edt1), path.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
}

class PanelPathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvpanelpaths")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        ASSERT_NE(OpTable, nullptr);
        Folder = std::string(programrun::SettingsFolder()) + "\\My Files";
        CreateDirectoryA(Folder.c_str(), nullptr);
        KeptAutoClose = PreferenceTable[PREF_AUTO_CLOSE_OP].Value;
    }
    void TearDown() override
    {
        PreferenceTable[PREF_AUTO_CLOSE_OP].Value = KeptAutoClose;
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        RemoveFolder(Folder);
    }
    // The operation chosen from its menu, as a user picks it.
    static void Choose(int32_t opId)
    {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)opId, 0);
        programrun::Pump();
    }
    // A picture saved in "My Files" and opened in a view of its own, as Load Image does; the
    // boxes of the runs that follow are recorded.
    ImageRecord* OpenPicture(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        std::string png = Folder + "\\" + name;
        if (!programrun::WritePngFixture(png, width, height, pixel)) return nullptr;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
        const int32_t before = ImageCount;
        std::vector<char> result(png.begin(), png.end());
        result.resize(result.size() + 2, 0);   // a dialog's result ends with two nuls
        LoadChosenFiles(result.data());
        programrun::Pump();
        return ImageCount == before + 1 ? ImageList[before] : nullptr;
    }
    // Ctrl+E in the picture's view, made the active one first; with nothing selected in Draw
    // First the whole picture is the selection.
    static void RunOn(ImageRecord* image)
    {
        HWND view = nullptr;
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image) view = (HWND)ViewTable[i].Window;
        ASSERT_NE(view, nullptr);
        WorkMethod = 1;
        Notes.clear();
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
        SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
        programrun::Pump();
        programrun::Key(view, 'E', ctrl);
    }
    void WriteFile(const std::string& path, const std::string& text) const
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string Folder;   // "<the suite's folder>\My Files"
    int32_t KeptAutoClose = 0;
};

// Typed into the box and left with Tab; another operation chosen and this one again: the box
// and the setting keep the whole text.
TEST_F(PanelPathsTest, PathsTypedIntoPanelBoxesKeepTheirSpaces)
{
    const struct {
        int32_t Op, Edit;
        const char* Setting;
        const char* What;
    } boxes[] = {
        {3215, 10103, RayTracePath, "Ray Trace's Trace Path"},
        {3215, 10104, RayTraceFile, "Ray Trace's Trace File"},
        {3701, 10102, ParticleSystem, "Particles' File"},
        {3231, 10102, TransitionFileName, "Transition's control file"},
        {3231, 10104, TransitionFolder, "Transition's TCF Path"},
        {3124, 10102, ScriptName, "Script's Filename"},
        {3124, 10104, ScriptFolder, "Script's Path"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.What);
        Choose(b.Op);
        ASSERT_EQ(CurrentOpId, b.Op);
        ASSERT_NE(OpPanelDialog, nullptr);
        HWND edit = GetDlgItem(OpPanelDialog, b.Edit);
        TypeInto(edit, Typed);
        PostMessageA(edit, WM_KEYDOWN, VK_TAB, 0);
        programrun::Pump();
        EXPECT_STREQ(b.Setting, Typed);
        Choose(3155);
        Choose(b.Op);
        ASSERT_NE(OpPanelDialog, nullptr);
        EXPECT_EQ(Text(OpPanelDialog, b.Edit), Typed);
        EXPECT_STREQ(b.Setting, Typed);
    }
}

// Browse into a folder with spaces: the panel's two boxes show the folder and the name, and
// they stay so when the operation is chosen again; the trace reads that file: a lit red ball in
// the middle of a black picture.
TEST_F(PanelPathsTest, RayTraceBrowseIntoAFolderWithSpaces)
{
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;
    std::string scene = Folder + "\\harbour scene.l3d";
    WriteFile(scene, "<specular 0><transparency 0><reflectivity 0><brilliance 1><ambient 0.2>"
                     "<color 1 1 1><position 5 8 10><object light \"l\">"
                     "<color 0.9 0.1 0.1><radius 1.5><position 0 0 0><object sphere \"ball\">");
    ImageRecord* image = OpenPicture("black night.png", 120, 90, [](int32_t, int32_t) { return FixtureRgb{0, 0, 0}; });
    ASSERT_NE(image, nullptr);
    Choose(3215);
    ASSERT_NE(OpPanelDialog, nullptr);
    ScriptDialogs({AnswerFileDialog("Load SceneScript File", scene)});
    SendDlgItemMessageA(OpPanelDialog, 1034, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(DialogScript().Missed, "");
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(Text(OpPanelDialog, 10103), Folder);
    EXPECT_EQ(Text(OpPanelDialog, 10104), "harbour scene.l3d");
    Choose(3155);
    Choose(3215);
    EXPECT_EQ(Text(OpPanelDialog, 10103), Folder);
    EXPECT_EQ(Text(OpPanelDialog, 10104), "harbour scene.l3d");
    EXPECT_EQ(std::string(RayTracePath), Folder);
    EXPECT_STREQ(RayTraceFile, "harbour scene.l3d");

    RunOn(image);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const uint32_t middle = RgbAt(image, 60, 45);
    EXPECT_GT(middle >> 16, 100u) << std::hex << middle;
    EXPECT_LT(middle >> 8 & 0xFF, 60u) << std::hex << middle;
    EXPECT_EQ(RgbAt(image, 0, 0), 0u) << "the corner shows no ball";
}

// The other panels' Browse, Load and Save buttons, through the real file dialogs. Transition
// reads "slow wipe.tcf" (a square over the whole selection at time 1) and shows the source
// through all of the picture; Script runs "two frames.lvs", which writes two reds.
TEST_F(PanelPathsTest, TransitionScriptAndConvolveFilesInAFolderWithSpaces)
{
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;
    std::string control = Folder + "\\slow wipe.tcf", script = Folder + "\\two frames.lvs";
    WriteFile(control, "xscales 1 1\nyscales 1 1\nrepeats 1 1\n"
                       "line 0 0 1 0\nline 1 0 1 1\nline 1 1 0 1\nline 0 1 0 0\n");
    WriteFile(script, "10 X = PUTRED(3, 3, 1)\n20 X = PUTRED(5, 4, 7)\n");
    ImageRecord* image = OpenPicture("grey sky.png", 40, 30, [](int32_t, int32_t) { return FixtureRgb{90, 90, 90}; });
    ImageRecord* source = OpenPicture("red door.png", 20, 15, [](int32_t, int32_t) { return FixtureRgb{250, 10, 10}; });
    ASSERT_NE(image, nullptr);
    ASSERT_NE(source, nullptr);

    Choose(3231);
    ScriptDialogs({AnswerFileDialog("Load Transition Control File", control)});
    SendDlgItemMessageA(OpPanelDialog, 1034, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(DialogScript().Missed, "");
    EXPECT_EQ(std::string(TransitionFolder), Folder);
    EXPECT_STREQ(TransitionFileName, "slow wipe.tcf");
    Choose(3155);
    Choose(3231);
    EXPECT_EQ(Text(OpPanelDialog, 10104), Folder);
    EXPECT_EQ(Text(OpPanelDialog, 10102), "slow wipe.tcf");
    const int32_t sourceIndex = (int32_t)SendDlgItemMessageA(OpPanelDialog, 6500, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                                             (LPARAM)source->Name);
    ASSERT_GE(sourceIndex, 0) << source->Name;
    SendDlgItemMessageA(OpPanelDialog, 6500, CB_SETCURSEL, (WPARAM)sourceIndex, 0);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6500, CBN_SELCHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 6500));
    HWND time = GetDlgItem(OpPanelDialog, 10103);
    TypeInto(time, "1");
    PostMessageA(time, WM_KEYDOWN, VK_TAB, 0);
    programrun::Pump();
    ASSERT_EQ(SourceImage, source);
    EXPECT_EQ(TransitionTime, 1.0f);
    RunOn(image);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    for (int32_t y : {2, 15, 27})
        for (int32_t x : {2, 20, 37}) EXPECT_EQ(RgbAt(image, x, y), 0xFA0A0Au) << x << "," << y;

    Choose(3124);
    ScriptDialogs({AnswerFileDialog("Load Script File", script)});
    SendDlgItemMessageA(OpPanelDialog, 1034, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(DialogScript().Missed, "");
    EXPECT_EQ(std::string(ScriptFolder), Folder);
    EXPECT_STREQ(ScriptName, "two frames.lvs");
    EXPECT_EQ(Text(OpPanelDialog, 10104), Folder);
    EXPECT_EQ(Text(OpPanelDialog, 10102), "two frames.lvs");
    RunOn(image);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(RgbAt(image, 3, 3), 0x010A0Au);
    EXPECT_EQ(RgbAt(image, 5, 4), 0x070A0Au);
    EXPECT_EQ(RgbAt(image, 6, 4), 0xFA0A0Au);
    SourceImage = nullptr;

    // A kernel saved as "edge find.cnv" and loaded back; the kernels' folder is kept whole.
    Choose(3574);
    float kept[9];
    memcpy(kept, ConvolveKernel, sizeof kept);
    const float kernel9[9] = {0, -1, 0, -1, 7.5f, -1, 0, -1, 0};
    memcpy(ConvolveKernel, kernel9, sizeof kernel9);
    std::string kernel = Folder + "\\edge find.cnv";
    ScriptDialogs({AnswerFileDialog("Save Convolution", kernel)});
    SendDlgItemMessageA(OpPanelDialog, 1035, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(GetFileAttributesA(kernel.c_str()) != INVALID_FILE_ATTRIBUTES, true) << kernel;
    ConvolveKernel[4] = 1.0f;
    ScriptDialogs({AnswerFileDialog("Load Convolution", kernel)});
    SendDlgItemMessageA(OpPanelDialog, 1034, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(DialogScript().Missed, "");
    EXPECT_FLOAT_EQ(ConvolveKernel[4], 7.5f);
    EXPECT_EQ(std::string(ConvoPath), Folder);
    memcpy(ConvolveKernel, kept, sizeof kept);
}

// The dialogs that hold a folder or a file name: the Sequence Controls' output name and the
// plug-in and importer folders.
TEST_F(PanelPathsTest, DialogBoxesKeepTheirSpaces)
{
    TimeLineModel = {7, 1, 7, 4};
    ScriptDialogs({{"Sequence Controls", [](HWND d) {
                        TypeInto(GetDlgItem(d, IDC_SEQ_OUTPUT), "C:\\My Files\\harbour frame");
                        TypeInto(GetDlgItem(d, IDC_SEQ_EXTENSION), "bmp");
                        PostMessageA(d, WM_COMMAND, IDOK, 0);
                    }}});
    SequenceControlsDialog();
    EXPECT_EQ(DialogScript().Missed, "");
    EXPECT_STREQ(OutPath, "C:\\My Files");
    EXPECT_STREQ(OutName, "harbour frame");

    const struct {
        int32_t Command;
        const char* Setting;
    } locations[] = {{40045, PlugPath}, {40034, ImporterPath}, {40015, HelpLoc}, {40253, TipFolder}};
    for (const auto& l : locations) {
        SCOPED_TRACE(l.Command);
        ScriptDialogs({{"", [](HWND d) {
                            TypeInto(GetDlgItem(d, IDC_LOC_EDIT), "C:\\My Files\\plug ins");
                            PostMessageA(d, WM_COMMAND, IDOK, 0);
                        }}});
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)l.Command, 0);
        programrun::Pump();
        EXPECT_EQ(DialogScript().Missed, "");
        EXPECT_STREQ(l.Setting, "C:\\My Files\\plug ins");
    }
}

// The main settings file and an op-settings file in a folder with spaces keep such texts.
TEST_F(PanelPathsTest, PathsWithSpacesComeBackFromTheSettingsFiles)
{
    struct Saved {
        char* Setting;
        size_t Size;
    } const texts[] = {{ScenePath, sizeof ScenePath}, {SceneFile, sizeof SceneFile}, {ConvoPath, sizeof ConvoPath},
                       {PlugPath, sizeof PlugPath},   {ParticleSystem, sizeof ParticleSystem}};
    for (const Saved& t : texts) snprintf(t.Setting, t.Size, "%s", Typed);
    ASSERT_EQ(SettingsSave(), 0);
    for (const Saved& t : texts) snprintf(t.Setting, t.Size, "%s", "elsewhere");
    SettingsLoad();
    for (const Saved& t : texts) EXPECT_STREQ(t.Setting, Typed);

    // Ray Trace's op settings, saved to and loaded from "My Files\ray trace.QVS".
    Choose(3215);
    snprintf(RayTracePath, SETTINGS_OP_TEXT, "%s", "C:\\My Files\\scenes");
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "%s", "a b.l3d");
    std::string file = Folder + "\\ray trace.QVS";
    ASSERT_EQ(WriteOpSettingsFile(file.c_str()), 0);
    snprintf(RayTracePath, SETTINGS_OP_TEXT, "%s", "x");
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "%s", "y");
    ASSERT_EQ(LoadSettingsFile(file.c_str()), 0);
    EXPECT_STREQ(RayTracePath, "C:\\My Files\\scenes");
    EXPECT_STREQ(RayTraceFile, "a b.l3d");
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(Text(OpPanelDialog, 10103), "C:\\My Files\\scenes");
    EXPECT_EQ(Text(OpPanelDialog, 10104), "a b.l3d");
}

}   // namespace
