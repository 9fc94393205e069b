// A plug-in run as a user runs it reads the unchanged picture from the undo copy: the program
// started fresh on b.png with its plug-in folder holding testshift.lvp, the module chosen from
// the Plug-Ins menu, the Plugin operation from its menu, and Ctrl+E in b's view. The module
// moves every pixel one to the right from the copy, so b comes out shifted, not smeared; also
// after a whole-picture Negative, which hands the picture new rows; Undo gives back what was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/undo.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "scripting/plugins.h"
#include "services/opids.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"

namespace {

using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL;
const int32_t FIRST_PLUGIN = 42000;
const int32_t WIDTH = 40, HEIGHT = 30;

std::vector<std::string> Notes;

int RecordNumbered(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return 1;
}

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// Every column its own colour, so a smear (a row of one pixel's value) shows.
FixtureRgb Columns(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 6 + 3), (uint8_t)(y * 8), (uint8_t)(250 - x * 5)};
}

std::string ShiftFolder(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return std::string(path) + "testplugins\\shift";
}

// b as the fixture gives it moved one pixel to the right (column 0 kept), each colour byte
// turned over when negated; opaque.
std::string Expected(bool negated)
{
    std::string s;
    for (int32_t y = 0; y < HEIGHT; y++)
        for (int32_t x = 0; x < WIDTH; x++) {
            FixtureRgb c = Columns(x > 0 ? x - 1 : 0, y);
            uint8_t flip = negated ? 255 : 0;
            s += (char)(c.R ^ flip), s += (char)(c.G ^ flip), s += (char)(c.B ^ flip), s += (char)255;
        }
    return s;
}

// The first column, read left to right, whose pixels are not as expected; -1 when none is.
int32_t FirstWrongColumn(const std::string& now, const std::string& expected)
{
    if (now.size() != expected.size()) return -2;
    for (int32_t x = 0; x < WIDTH; x++)
        for (int32_t y = 0; y < HEIGHT; y++)
            if (now.compare(((size_t)y * WIDTH + x) * 4, 4, expected, ((size_t)y * WIDTH + x) * 4, 4) != 0) return x;
    return -1;
}

class PluginRunProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvpluginrun")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        if (FrameWindow && IsWindow(FrameWindow) && MdiClientWindow) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
        }
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ExitQuestions[1] = AskAboutAllImages;
    }
    void Launch()
    {
        const std::string b = std::string(programrun::SettingsFolder()) + "\\b.png";
        ASSERT_TRUE(programrun::WritePngFixture(b, WIDTH, HEIGHT, Columns));
        const std::string settings = "[LumQv]\nPlugPath=" + ShiftFolder() + "\n";
        ASSERT_EQ(programrun::Start("\"" + b + "\"", settings.c_str()), 1);
        Pump();
        KeptHost = Host;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        ASSERT_EQ(ViewCount, 1);
        B = ViewTable[0].Image;
        BView = (HWND)ViewTable[0].Window;
        programrun::ClickInto(BView);
    }
    void Choose(int32_t command)
    {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)command, 0);
        Pump();
    }
    HostCallbacks KeptHost;
    ImageRecord* B = nullptr;
    HWND BView = nullptr;
};

}   // namespace

TEST_F(PluginRunProgramTest, APluginReadsTheUnchangedPictureFromTheUndoCopy)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    char item[64] = "";
    GetMenuStringA(GetMenu(FrameWindow), FIRST_PLUGIN, item, sizeof item, MF_BYCOMMAND);
    ASSERT_STREQ(item, "Test Shift");
    Choose(FIRST_PLUGIN);
    ASSERT_STREQ(CurrentPlugStruct.Name, "Test Shift");

    struct Case {
        const char* What;
        bool NegativeFirst;   // a Negative over the whole picture before the plug-in
    };
    const Case cases[] = {{"the picture as opened", false}, {"after a whole-picture Negative", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.NegativeFirst) {
            Choose(OP_NEGATIVE);
            ASSERT_EQ(CurrentOpId, OP_NEGATIVE);
            programrun::Key(BView, 'E', Ctrl);
        }
        const std::string before = programrun::Pixels(B);
        Choose(OP_PLUGIN);
        ASSERT_EQ(CurrentOpId, OP_PLUGIN);
        programrun::Key(BView, 'E', Ctrl);
        EXPECT_EQ(FirstWrongColumn(programrun::Pixels(B), Expected(c.NegativeFirst)), -1)
            << "the first column not shifted as the module shifts it";
        // Undo gives back the picture the plug-in was run on.
        programrun::Key(BView, 'U', Ctrl);
        EXPECT_TRUE(programrun::Pixels(B) == before) << "Undo after the plug-in";
        EXPECT_TRUE(Notes.empty()) << Notes[0];
    }
}
