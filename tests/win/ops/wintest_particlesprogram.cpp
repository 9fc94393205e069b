// Particles as a user runs them: a system file named in the panel's File field, the operation
// chosen from the Render popup, Ctrl+E equal byte for byte to qvop with the same file and
// frame, Ctrl+U giving the file's pixels back; key R drawing the fixed test file into the
// first view, undone by Ctrl+U; and the particle editor's Test while a run draws, which leaves
// the run whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/generators/particles.h"
#include "services/log.h"
#include "services/opids.h"
#include "services/progress.h"
#include "ops/operationsettings.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

using programrun::Pixels;

namespace {

const int32_t Width = 120, Height = 90;

FixtureRgb Scene(int32_t x, int32_t y)
{
    return {(uint8_t)(20 + x / 2), (uint8_t)(30 + y / 2), (uint8_t)(90 - x / 4)};
}

const char* const System =
    "qvpsystem 1\nparticlecount 400\nforcecount 2\nxw 0.7 yw 0.7 zw 0.5\ndist circular\nminsize 1 maxsize 5\n"
    "timeadvancerange 1 advancerange 0.5 zscale 0.5 seed 11\n\nforce 1\nftype vortex\nfzv 0.25\n\nforce 2\n"
    "ftype linear\nfyv 0.3 ftr 0.4 fta 0.3\n";

std::vector<std::string> Notes;

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

bool WriteText(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fputs(text, f);
    return fclose(f) == 0;
}

class ParticlesProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvparticles"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        if (KeptBox) Host.MessageBox = KeptBox;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // The program on the scene, keys faked and boxes recorded; the view.
    HWND StartOnScene(void)
    {
        std::string png = InFolder("scene.png");
        if (!programrun::WritePngFixture(png, Width, Height, Scene)) return nullptr;
        if (!WritePpmFixture(InFolder("scene.ppm"), Width, Height, Scene)) return nullptr;
        if (programrun::Start("\"" + png + "\"") != 1) return nullptr;
        KeptKeyDown = Host.KeyDown;
        KeptBox = Host.MessageBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Notes.clear();
        programrun::Pump();
        return ViewCount == 1 ? (HWND)ViewTable[0].Window : nullptr;
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
};

TEST_F(ParticlesProgramTest, FileTypedInThePanelThenCtrlEEqualToQvopAndUndone)
{
    std::string psy = InFolder("storm.psy");
    ASSERT_TRUE(WriteText(psy, System));
    HWND view = StartOnScene();
    ASSERT_NE(view, nullptr);
    ImageRecord* image = ViewTable[0].Image;
    std::string original = Pixels(image);
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Render", 3701));
    SendMessageA(FrameWindow, WM_COMMAND, 3701, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3701);
    ASSERT_NE(OpPanelDialog, nullptr);
    HWND field = GetDlgItem(OpPanelDialog, 10102);
    ASSERT_NE(field, nullptr);
    SetWindowTextA(field, psy.c_str());
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_KILLFOCUS), (LPARAM)field);
    programrun::Pump();
    EXPECT_STREQ(ParticleSystem, psy.c_str());
    // qvop runs at the same frame of the default frame control.
    EXPECT_EQ(TimeLineModel.FrameCount, 7);
    EXPECT_EQ(TimeLineModel.CurrentFrame, 4);
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(view, 'E', ctrl);
    // The system names no palette: the palette loader says so, no file error is shown.
    for (const std::string& note : Notes) EXPECT_EQ(note.find("PSL"), std::string::npos) << note;
    std::string after = Pixels(image);
    EXPECT_NE(after, original);
    EXPECT_EQ(image->ChangeCount, 1);

    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    std::string said = UnixOutput(folder, qvop + " 3701 scene.ppm expected.pam --set 17378=storm.psy");
    ASSERT_NE(said.find("result 0"), std::string::npos) << said;
    std::vector<uint8_t> pam = ReadFileBytes(folder + "expected.pam");
    std::string header = "P7\nWIDTH 120\nHEIGHT 90\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
    EXPECT_EQ(std::string(pam.begin() + (long)header.size(), pam.end()) == after, true);

    programrun::Key(view, 'U', ctrl);
    EXPECT_EQ(Pixels(image) == original, true);
    EXPECT_EQ(image->ChangeCount, 0);
}

TEST_F(ParticlesProgramTest, KeyRDrawsTheTestFileAndCtrlUTakesItBack)
{
    ASSERT_TRUE(WriteText(ParticleTestFile, System));
    HWND view = StartOnScene();
    ASSERT_NE(view, nullptr);
    ImageRecord* image = ViewTable[0].Image;
    std::string original = Pixels(image);
    programrun::Key(view, 'R', 0);
    programrun::Pump();
    std::string after = Pixels(image);
    EXPECT_NE(after, original);
    EXPECT_EQ(image->ChangeCount, 1);
    programrun::Key(view, 'U', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(Pixels(image) == original, true);
    remove(ParticleTestFile);
}

// The particle editor opened from the panel while a Particles run draws, its Test clicked and
// the editor left by Exit Dialog: the test draws a system of its own, so the run draws on
// with its own particles and palette and leaves the picture it leaves alone, one change and
// one undo level. Edit System is not refused: the run reads nothing the editor changes.
enum { EDIT_SYSTEM = 1036, EDITOR_TEST = 1049, EDITOR_EXIT = 1041 };
void (*KeptShow)(const char*, int, int);
int EditorOpened, EditorTested;

void ShowAndEditSystem(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (EditorOpened || percent < 20 || strcmp(ProgressState.Levels[0].Title, "Calc particles") != 0) return;
    EditorOpened = 1;
    PostMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(EDIT_SYSTEM, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, EDIT_SYSTEM));
}

void CALLBACK TestInEditor(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND editor = FindThreadDialog("Particle System Editor");
    if (!editor || !IsWindowVisible(editor)) return;
    KillTimer(nullptr, timer);
    SendMessageA(editor, WM_COMMAND, EDITOR_TEST, (LPARAM)GetDlgItem(editor, EDITOR_TEST));
    EditorTested++;
    PostMessageA(editor, WM_COMMAND, EDITOR_EXIT, (LPARAM)GetDlgItem(editor, EDITOR_EXIT));
}

int32_t UndoLevelsHeld(void)
{
    int32_t n = 0;
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) n += UndoStack[i] != nullptr;
    return n;
}

TEST_F(ParticlesProgramTest, TheEditorsTestWhileARunDrawsLeavesTheRunWhole)
{
    std::string psy = InFolder("crowd.psy");
    std::string crowd = System;
    crowd.replace(crowd.find("particlecount 400"), 17, "particlecount 150000");
    ASSERT_TRUE(WriteText(psy, crowd.c_str()));
    HWND view = StartOnScene();
    ASSERT_NE(view, nullptr);
    ImageRecord* image = ViewTable[0].Image;
    const std::string original = Pixels(image);
    SendMessageA(FrameWindow, WM_COMMAND, OP_PARTICLES, 0);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", psy.c_str());
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(view, 'E', ctrl);
    const std::string alone = Pixels(image);
    ASSERT_NE(alone, original);
    programrun::Key(view, 'U', ctrl);
    ASSERT_EQ(Pixels(image) == original, true);

    EditorOpened = EditorTested = 0;
    KeptShow = Host.ProgressShow;
    Host.ProgressShow = ShowAndEditSystem;
    UINT_PTR tester = SetTimer(nullptr, 0, 30, TestInEditor);
    programrun::Key(view, 'E', ctrl);
    Host.ProgressShow = KeptShow;
    KillTimer(nullptr, tester);
    programrun::Pump();
    EXPECT_EQ(EditorOpened, 1);
    EXPECT_EQ(EditorTested, 1);
    EXPECT_EQ(FindThreadDialog("Particle System Editor"), nullptr);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(image) == alone, true) << "the run drew on as alone";
    EXPECT_EQ(image->ChangeCount, 1);
    EXPECT_EQ(UndoLevelsHeld(), 1);
}

}   // namespace
