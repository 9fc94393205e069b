// Geometry operations as a user runs them: the program starts with a PNG, Swirl and
// Kaleidoscope are chosen from the Geom popup and run with Ctrl+E, each giving what qvop gives
// for the same file (within one, as the C runtimes' trigonometry may differ in the last bit)
// and undone by Ctrl+U; Perspective's outline is drawn over the view while its panel is open,
// survives a repaint, and the run places the picture as qvop does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "areas/selection.h"
#include "services/log.h"
#include "display/displaysettings.h"
#include "shell/settingsfile.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

const int32_t Width = 160, Height = 120;

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(20 + x * 200 / Width + (x * y % 7)), (uint8_t)(40 + y * 180 / Height),
            (uint8_t)((x / 10 + y / 10) % 2 ? 200 : 60)};
}

using programrun::Pixels;

// The largest difference of two equally long byte strings; 256 when the lengths differ.
int LargestDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); i++) {
        int d = abs((int)(uint8_t)a[i] - (int)(uint8_t)b[i]);
        most = d > most ? d : most;
    }
    return most;
}

int RecordBox(const char*, const char*, int)
{
    return IDOK;
}

class GeometryProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvgeometry"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        PerspectiveReset();
        // The placed picture became the selection: the next program start must not find it.
        SelectionFreeMasks();
        SelectionReset();
        Host.KeyDown = KeptKeyDown ? KeptKeyDown : Host.KeyDown;
        Host.MessageBox = KeptBox ? KeptBox : Host.MessageBox;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // What qvop makes of the fixture with the arguments, run natively outside Wine: the pixels.
    std::string Qvop(int32_t op, const std::string& arguments, const std::string& name)
    {
        std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
        std::string folder = std::string(programrun::SettingsFolder()) + "\\";
        std::string said = UnixOutput(folder, qvop + " " + std::to_string(op) + " photo.ppm " + name + " " + arguments);
        EXPECT_NE(said.find("result 0"), std::string::npos) << said;
        std::vector<uint8_t> pam = ReadFileBytes(folder + name);
        const size_t header = std::string("P7\nWIDTH 160\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n").size();
        if (pam.size() != header + (size_t)Width * Height * 4) return "";
        return std::string(pam.begin() + (long)header, pam.end());
    }
    void Shot(const char* name)
    {
        programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
        EXPECT_TRUE(WriteBmpFixture(InFolder(name), shot.Width, shot.Height,
                                    [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    }
    // Starts the program with the fixture; its one view.
    HWND StartWithPhoto(void)
    {
        std::string png = InFolder("photo.png");
        EXPECT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
        EXPECT_TRUE(WritePpmFixture(InFolder("photo.ppm"), Width, Height, Photo));
        EXPECT_EQ(programrun::Start("\"" + png + "\""), 1);
        KeptKeyDown = Host.KeyDown;
        KeptBox = Host.MessageBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        programrun::Pump();
        WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
        return ViewCount == 1 ? (HWND)ViewTable[0].Window : nullptr;
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
};

const int Ctrl = 1 << HOSTKEY_CTRL;

// One program start: the warps first, then Perspective.
TEST_F(GeometryProgramTest, WarpsFromTheMenuMatchQvopAndPerspectivesOutlineFollowsTheView)
{
    HWND view = StartWithPhoto();
    ASSERT_NE(view, nullptr);
    ImageRecord* image = ViewTable[0].Image;
    const std::string original = Pixels(image);
    struct Case {
        int32_t Op;
        const char* Shot;
        void (*Values)(void);   // the start values, as typed into the open panel
    } cases[] = {
        {3116, "kaleidoscope.bmp", [] { KaleidoscopeMirrors = 6, KaleidoscopeRotational = 0, KaleidoscopeRotation = 0; }},
        {3133, "swirl.bmp", [] { SwirlAngle = 100; }},
    };
    for (const Case& c : cases) {
        std::string expected = Qvop(c.Op, "", "expected.pam");
        ASSERT_FALSE(expected.empty()) << c.Op;
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, c.Op);
        c.Values();
        programrun::Key(view, 'E', Ctrl);
        EXPECT_NE(Pixels(image), original) << c.Op;
        EXPECT_LE(LargestDifference(Pixels(image), expected), 1) << c.Op;
        Shot(c.Shot);
        programrun::Key(view, 'U', Ctrl);
        EXPECT_EQ(Pixels(image), original) << c.Op;
    }


    // ---- Perspective: the outline over the view while the panel is open, then the run ----
    SourceImage = image;
    SendMessageA(FrameWindow, WM_COMMAND, 3136, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3136);
    // The values as typed into the open panel.
    PerspectiveRotX = PerspectiveRotY = 0, PerspectiveRotZ = 20;
    PerspectiveDistX = PerspectiveDistY = 0, PerspectiveDistZ = 480;
    PerspectiveMagH = PerspectiveMagV = 240;
    ASSERT_NE(OpPanelDialog, nullptr);
    EXPECT_EQ(PerspectiveViewIndex, 0);   // the panel chose the only view
    programrun::Capture plain = programrun::CaptureWindow(FrameWindow);
    // "Show" on the panel: the quad is rebuilt and outlined.
    HWND show = GetDlgItem(OpPanelDialog, 6090);
    ASSERT_NE(show, nullptr);
    SendMessageA(show, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6090, BN_CLICKED), (LPARAM)show);
    programrun::Pump();
    ASSERT_EQ(PerspectiveQuadShown, 1);
    // The middle of the picture's left side is inverted on the screen.
    RECT client = programrun::ClientInFrame(view, FrameWindow);
    const int32_t px = (PerspectiveOutlinePoints[0][0] + PerspectiveOutlinePoints[0][1]) / 2;
    const int32_t py = (PerspectiveOutlinePoints[1][0] + PerspectiveOutlinePoints[1][1]) / 2;
    auto inverted = [&](const programrun::Capture& shot) {
        FixtureRgb a = plain.At(client.left + px, client.top + py), b = shot.At(client.left + px, client.top + py);
        return (a.R ^ 255) == b.R && (a.G ^ 255) == b.G && (a.B ^ 255) == b.B;
    };
    EXPECT_TRUE(inverted(programrun::CaptureWindow(FrameWindow)));
    // A repaint of the view draws it again; the panel's typed values redraw it too.
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    programrun::Pump();
    EXPECT_TRUE(inverted(programrun::CaptureWindow(FrameWindow)));
    Shot("perspective-outline.bmp");
    // The run: the picture at half size, turned 20 degrees, as qvop places it.
    std::string expected = Qvop(3136, "--set 11330=20 --set 11370=240 --set 11380=240", "placed.pam");
    ASSERT_FALSE(expected.empty());
    programrun::Key(view, 'E', Ctrl);
    EXPECT_LE(LargestDifference(Pixels(image), expected), 1);
    Shot("perspective-placed.bmp");
    printf("captures swirl.bmp, kaleidoscope.bmp, perspective-*.bmp in %s (kept with QV_KEEP_SHOTS)\n",
           programrun::SettingsFolder());
}

}   // namespace
