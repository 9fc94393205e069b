// Folders, paths and file names with spaces in them, in the running program: typed into the
// boxes of the operation panels and of the dialogs that hold one, chosen with the panels'
// Browse, Load and Save, and through the settings files. Every one keeps its whole text: a
// folder "My Scenes" is not "My".
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "animation/seqcontrols.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "opframework/opregistry.h"
#include "opframework/opsettings.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "qv_res.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scripting/scriptops.h"
#include "services/settings.h"
#include "services/win/appwin.h"
#include "shell/settingsfile.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"

namespace {

const char Typed[] = "C:\\My Files\\a b.ext";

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
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((Folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do DeleteFileA((Folder + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(Folder.c_str());
    }
    // The operation chosen from its menu, as a user picks it.
    static void Choose(int32_t opId)
    {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)opId, 0);
        programrun::Pump();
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
// they stay so when the operation is chosen again; the trace reads that file.
TEST_F(PanelPathsTest, RayTraceBrowseIntoAFolderWithSpaces)
{
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;
    std::string scene = Folder + "\\harbour scene.l3d";
    WriteFile(scene, "background 0 0 1\n");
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
}

// The other panels' Browse, Load and Save buttons, through the real file dialogs.
TEST_F(PanelPathsTest, TransitionScriptAndConvolveFilesInAFolderWithSpaces)
{
    PreferenceTable[PREF_AUTO_CLOSE_OP].Value = 0;
    std::string control = Folder + "\\slow wipe.tcf", script = Folder + "\\two frames.lvs";
    WriteFile(control, "1\n");
    WriteFile(script, "10 END\n");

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

    Choose(3124);
    ScriptDialogs({AnswerFileDialog("Load Script File", script)});
    SendDlgItemMessageA(OpPanelDialog, 1034, BM_CLICK, 0, 0);
    programrun::Pump();
    EXPECT_EQ(DialogScript().Missed, "");
    EXPECT_EQ(std::string(ScriptFolder), Folder);
    EXPECT_STREQ(ScriptName, "two frames.lvs");
    EXPECT_EQ(Text(OpPanelDialog, 10104), Folder);
    EXPECT_EQ(Text(OpPanelDialog, 10102), "two frames.lvs");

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
