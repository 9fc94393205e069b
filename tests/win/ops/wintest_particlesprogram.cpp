// Particles as a user runs them: a system file named in the panel's File field, the operation
// chosen from the Render popup, Ctrl+E equal byte for byte to qvop with the same file and
// frame, Ctrl+U giving the file's pixels back; and key R drawing the fixed test file into the
// first view, undone by Ctrl+U.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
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
#include "ops/operationsettings.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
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

}   // namespace
