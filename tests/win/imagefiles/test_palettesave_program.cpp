// Palette pictures as a user saves them: the program started fresh on a file that ImageMagick
// or Pillow wrote, then File > Save, or File > Save Image As with a name typed and the depth the
// dialog proposes for its type. The file saved reads in Pillow as the opened one did: a 1-bit
// BMP of blue and green stays blue and green at 1 bit, and 253, 16 or 255 colours (the last
// beside a transparent one) keep every pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "display/imagelist.h"
#include "display/viewtable.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

enum { MENU_SAVE_IMAGE_AS = 111, MENU_SAVE_IMAGE = 118 };

using programrun::RunFor;

// The fixture only Pillow makes: 255 colours beside a transparent one.
const char PillowMakes[] =
    "from PIL import Image\n"
    "im = Image.new('P', (32, 16))\n"
    "im.putpalette([c for k in range(256) for c in ((k * 37 + 11) & 255, (k * 101 + 3) & 255, 255 - k)])\n"
    "im.putdata([(x + y * 32) % 256 for y in range(16) for x in range(32)])\n"
    "im.save('clear.gif', transparency=0, optimize=False)\n"
    "print('made')\n";

// How many pixels of the second file differ from the first as Pillow reads them (the colour of
// a visible pixel, whether it is clear; -1 for another size), and the second's format.
const char PillowCompares[] =
    "import sys\n"
    "from PIL import Image\n"
    "a = list(Image.open(sys.argv[1]).convert('RGBA').getdata())\n"
    "im = Image.open(sys.argv[2])\n"
    "b = list(im.convert('RGBA').getdata())\n"
    "bad = sum(1 for p, q in zip(a, b) if (p[3] == 0) != (q[3] == 0) or (p[3] and p[:3] != q[:3]))\n"
    "print(bad if len(a) == len(b) else -1, im.format)\n";

bool WriteText(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = fputs(text, f) >= 0;
    return fclose(f) == 0 && ok;
}

class PaletteSaveProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvpalsave"));
        CreateDirectoryA(Folder().c_str(), nullptr);
        ASSERT_TRUE(WriteText(Folder() + "\\make.py", PillowMakes));
        ASSERT_TRUE(WriteText(Folder() + "\\compare.py", PillowCompares));
        std::string made = UnixOutput(
            Folder() + "\\",
            "/usr/bin/convert -size 16x8 xc:blue -fill lime -draw 'rectangle 0,0 7,7' -type palette BMP3:bg1.bmp && "
            "/usr/bin/convert -seed 5 -size 61x37 plasma:fractal -colors 253 -type palette -compress none BMP3:c253.bmp && "
            "/usr/bin/convert -seed 3 -size 61x37 plasma:fractal -colors 16 -type palette BMP3:c16.bmp && "
            "/usr/bin/python3 make.py");
        ASSERT_EQ(made, "made\n");
        for (const char* name : {"bg1.bmp", "c253.bmp", "c16.bmp", "clear.gif"})
            ASSERT_TRUE(CopyFileA((Folder() + "\\" + name).c_str(), (Folder() + "\\opened-" + name).c_str(), FALSE));
    }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        ExpectScriptDone();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        ViewTablesReset();
        SettingsReset();
    }
    static std::string Folder() { return std::string(programrun::SettingsFolder()) + "\\pics"; }
    // The program started on the picture, the settings of a first start.
    static void StartOn(const std::string& name)
    {
        std::string settings = "[LumQv]\nOpenSplash=0\nUserPrefs018=0\nSavePath=" + Folder() + "\n";
        ASSERT_EQ(programrun::Start("\"" + Folder() + "\\" + name + "\"", settings.c_str()), 1);
        RunFor(300);
        ASSERT_EQ(ImageCount, 1);
    }
    // A menu command of the frame, and the dialogs it brings up, to their end.
    static void RunCommand(int command, std::vector<DialogStep> steps)
    {
        ScriptDialogs(steps);
        SetForegroundWindow(FrameWindow);
        PostMessageA(FrameWindow, WM_COMMAND, command, 0);
        for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
            const DialogScriptState& s = DialogScript();
            if (s.Next >= s.Steps.size()) break;
            programrun::Pump();
            Sleep(10);
        }
        RunFor(500);
    }
    // Pillow's word on the saved file against the one first opened: "<differing pixels> <format>".
    static std::string Compare(const std::string& opened, const std::string& saved)
    {
        return UnixOutput(Folder() + "\\", "/usr/bin/python3 compare.py '" + opened + "' '" + saved + "'");
    }
};

// File > Save of the just-opened 1-bit BMP of blue and green writes it at 1 bit again, in its
// colours.
TEST_F(PaletteSaveProgramTest, FileSaveKeepsATwoColourBmpsColours)
{
    StartOn("bg1.bmp");
    RunCommand(MENU_SAVE_IMAGE, {});
    RunFor(300);
    ShotWindow(FrameWindow, "palettesave_bg1");
    EXPECT_EQ(Compare("opened-bg1.bmp", "bg1.bmp"), "0 BMP\n");
    std::vector<uint8_t> file = ReadFileBytes(Folder() + "\\bg1.bmp");
    ASSERT_GE(file.size(), 62u);
    EXPECT_EQ(file[28], 1) << "bits a pixel";
    // The colour table holds the two colours (blue, green, red, 0 each), as red << 16 | green << 8 | blue.
    std::set<uint32_t> table = {(uint32_t)file[56] << 16 | file[55] << 8 | file[54],
                                (uint32_t)file[60] << 16 | file[59] << 8 | file[58]};
    EXPECT_EQ(table, (std::set<uint32_t>{0x0000FFu, 0x00FF00u}));
    EXPECT_EQ(ImageList[0]->ChangeCount, 0);
}

// Save Image As with a name of another palette type typed: the file is written at the depth the
// dialog proposes and keeps every pixel.
TEST_F(PaletteSaveProgramTest, SaveImageAsAtTheProposedDepthKeepsEveryPixel)
{
    struct Case {
        const char* Opened;
        const char* Typed;
        const char* Format;
    } cases[] = {
        {"c253.bmp", "c253.pcx", "PCX"},
        {"c253.bmp", "c253.png", "PNG"},
        {"c16.bmp", "c16.png", "PNG"},
        {"c16.bmp", "c16.gif", "GIF"},
        {"bg1.bmp", "bg1.png", "PNG"},
        {"clear.gif", "clear2.gif", "GIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Opened) + " as " + c.Typed);
        StartOn(std::string("opened-") + c.Opened);
        std::string target = Folder() + "\\" + c.Typed;
        RunCommand(MENU_SAVE_IMAGE_AS, {DialogStep("Save Image As...",
                                                   [target](HWND) {
                                                       TypeText(target.c_str());
                                                       PressKey(VK_RETURN);
                                                   },
                                                   UpFor(300))});
        ExpectScriptDone();
        EXPECT_EQ(Compare(std::string("opened-") + c.Opened, c.Typed), std::string("0 ") + c.Format + "\n");
        DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        ViewTablesReset();
        SettingsReset();
    }
}

}  // namespace
