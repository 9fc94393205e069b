// A newcomer's first AVI: the program started fresh on ffmpeg's file as ffmpeg writes it (raw
// 24-bit, whose frames Wine's library answered with the first, Cinepak, and 8-bit frames whose
// palette changes from frame to frame), and "Select Video Frame" answered on the keyboard over
// the frame it proposes: a number typed, Tab and OK clicked, or a number typed and Enter at
// once. The view holds the frame asked for, as ffmpeg decodes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/image.h"
#include "display/viewtable.h"
#include "services/log.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

std::string Folder(void)
{
    return std::string(programrun::SettingsFolder()) + "\\";
}

class AviProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvavidoors")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override { Stop(); }
    static void Stop()
    {
        ExpectScriptDone();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
        LogClose();
        ViewTablesReset();
    }
};

// The picture's RGB, rows top first.
std::string Rgb(ImageRecord* image)
{
    std::string rgba = programrun::Pixels(image), rgb;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) rgb.append(rgba, i, 3);
    return rgb;
}

int Farthest(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); i++) most = std::max(most, std::abs((int)(uint8_t)a[i] - (int)(uint8_t)b[i]));
    return most;
}

TEST_F(AviProgramTest, TheFrameTypedIntoSelectVideoFrameIsTheFrameTheViewHolds)
{
    struct Codec {
        const char* File;
        const char* Options;
        int Tolerance;   // Cinepak's colours are rounded each decoder its own way
    } codecs[] = {
        {"walk.avi", "-c:v rawvideo -pix_fmt bgr24", 0},
        {"walkcvid.avi", "-c:v cinepak", 12},
        // A palette of each frame's own colours, changed before every frame after the first.
        {"walkpal.avi",
         "-filter_complex 'split[a][b];[a]palettegen=stats_mode=single:max_colors=64[p];[b][p]paletteuse=new=1' "
         "-c:v rawvideo -pix_fmt pal8",
         0},
    };
    struct Way {
        const char* Name;
        const char* Typed;
        bool Enter;
        int Frame;   // 0-based
    } ways[] = {
        {"typed, Tab, OK clicked", "3", false, 2},
        {"typed, Enter", "4", true, 3},
    };
    const size_t frameBytes = 40 * 32 * 3;
    for (const Codec& c : codecs) {
        std::string made = UnixOutput(Folder(), std::string("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i "
                                                            "testsrc=size=40x32:rate=5 -frames:v 4 ") +
                                                    c.Options + " " + c.File + " && /usr/bin/ffmpeg -loglevel error -i " +
                                                    c.File + " -f rawvideo -pix_fmt rgb24 - | od -An -v -tx1 | tr -d ' \\n'");
        if (made.empty()) GTEST_SKIP() << "ffmpeg makes the files";
        ASSERT_EQ(made.size(), 4 * frameBytes * 2) << c.File;
        std::string decoded;
        for (size_t i = 0; i < made.size(); i += 2) decoded += (char)strtol(made.substr(i, 2).c_str(), nullptr, 16);
        for (const Way& w : ways) {
            ScriptDialogs({DialogStep("Select Video Frame",
                                      [&](HWND dialog) {
                                          TypeText(w.Typed);
                                          if (w.Enter) {
                                              PressKey(VK_RETURN);
                                              return;
                                          }
                                          PressKey(VK_TAB);
                                          ClickMiddle(GetDlgItem(dialog, IDOK));
                                      },
                                      UpFor(300))});
            ASSERT_EQ(programrun::Start("\"" + Folder() + c.File + "\"", "[LumQv]\nOpenSplash=0\nUserPrefs018=0\n"), 1);
            for (DWORD start = GetTickCount(); GetTickCount() - start < 10000 && ViewCount < 1;) {
                programrun::Pump();
                Sleep(10);
            }
            ExpectScriptDone();
            ASSERT_EQ(ViewCount, 1) << c.File << ", " << w.Name;
            std::string theirs = decoded.substr(w.Frame * frameBytes, frameBytes);
            EXPECT_LE(Farthest(Rgb(ViewTable[0].Image), theirs), c.Tolerance) << c.File << ", " << w.Name;
            Stop();
        }
    }
}

}  // namespace
