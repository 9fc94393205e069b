// The Lighting group as a user runs it: the operation chosen from its popup, a preset button
// of its panel clicked, Ctrl+E, the result equal to qvop's for the same preset, Ctrl+U giving
// the file's pixels back byte for byte. A capture after Asterize "Four Star" is written for a
// look (kept with QV_KEEP_SHOTS). Aura "Sun Rays" and Fire "Torch" the same way around a rectangle
// selection, Lightning "Summer Storm" along a Freehand line.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/generators/generatorops.h"
#include "services/log.h"
#include "display/displaysettings.h"
#include "shell/settingsfile.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

using programrun::Pixels;

namespace {

// The PAM headers spelled out in the tests below repeat these two numbers, and the selection
// shapes are placed by hand inside them, so a change of size has to be carried through to both.
const int32_t Width = 160, Height = 120;

// Gives the PNG the program opens and the PPM that qvop reads, so both start from equal pixels.
FixtureRgb Scene(int32_t x, int32_t y)
{
    // Over the image r runs 20 to 99, g 30 to 89 and b 90 down to 51, so the casts to a byte lose
    // nothing. The strict comparisons below make the patch x 71 to 89 and y 51 to 69, 19 pixels
    // each way.
    int32_t r = 20 + x / 2, g = 30 + y / 2, b = 90 - x / 4;
    if (x > 70 && x < 90 && y > 50 && y < 70) r = g = b = 250;   // a bright patch to shine
    return {(uint8_t)r, (uint8_t)g, (uint8_t)b};
}

// What the message boxes would have said. The tests clear it before they work and expect it empty
// after Ctrl+E; gtest evaluates the streamed Notes[0] only when that check fails, so there is an
// entry to read.
std::vector<std::string> Notes;

// Takes the place of Host.MessageBox: a real modal box would hold the test until somebody answered
// it. Returning IDOK lets the caller go on.
int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

class LightingProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvlighting"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    // gtest runs this after a failed ASSERT too, so each window is tested before it is destroyed.
    // The panel goes before the frame. The area tool and the selection are not reset here; the
    // tests that change them do that themselves at their end.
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
    // gtest makes a new fixture object for each test, so both pointers start null and are set when
    // the test saves the host's functions. A test that stops before that point leaves TearDown
    // nothing to put back.
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
};

// Op serves twice, as the menu command sent to the frame and as the operation number given to
// qvop. Button and Preset are separate because qvop's name for a preset need not be the button's
// id: button 6044 goes with preset "1".
struct PresetCase {
    int32_t Op;
    int Button;          // the panel's preset button, 0 for none
    const char* Preset;  // the same preset for qvop
    const char* Shot;
};

TEST_F(LightingProgramTest, PresetButtonsThenCtrlEEqualToQvopAndUndone)
{
    std::string png = InFolder("scene.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Scene));
    ASSERT_TRUE(WritePpmFixture(InFolder("scene.ppm"), Width, Height, Scene));
    // The quotes keep the path one argument even when the settings folder has a space in it.
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    // Saved before they are replaced, as TearDown restores the host from these copies.
    KeptKeyDown = Host.KeyDown;
    KeptBox = Host.MessageBox;
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Notes.clear();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    // A copy of the pixels, taken before an operation runs; the undo checks compare with it.
    std::string original = Pixels(image);
    WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
    const PresetCase cases[] = {
        {3111, 6276, "6276", "fourstar.bmp"},   // Asterize "Four Star"
        {3112, 6300, "6300", nullptr},          // Annular "Halo"
        {3113, 6044, "1", nullptr},             // Refract "Rainbow"
        {3114, 0, nullptr, nullptr},            // Shine with its defaults
    };
    const int ctrl = 1 << HOSTKEY_CTRL;
    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    // The qvop of the native build, looked for under the source root, so it has to be built before
    // this test runs.
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Op);
        // Windows sends WM_INITMENU when a user opens a menu. No menu is opened here, so the
        // message is sent by hand before the items are looked at.
        SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
        EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Lighting", c.Op));
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, c.Op);
        if (c.Button) {
            ASSERT_NE(OpPanelDialog, nullptr);
            ASSERT_NE(GetDlgItem(OpPanelDialog, c.Button), nullptr);
            // BM_CLICK makes the button notify its parent as a mouse click does, so the preset
            // goes through the panel's own command handling and is not written into the settings
            // by the test.
            SendDlgItemMessageA(OpPanelDialog, c.Button, BM_CLICK, 0, 0);
            programrun::Pump();
        }
        // Shows that the click reached the settings, apart from the picture they lead to.
        if (c.Op == 3111) {
            EXPECT_EQ(AsterizeArmCount, 4);
            EXPECT_EQ(AsterizeTaper, 1);
        }
        // Run in the settings folder, so the file names need no path. The first case becomes "3111
        // scene.ppm expected.pam --preset 6276"; 3114 has no preset and gets no switch, which
        // leaves qvop on its defaults as the panel is.
        std::string said = UnixOutput(folder, qvop + " " + std::to_string(c.Op) + " scene.ppm expected.pam" +
                                                  (c.Preset ? std::string(" --preset ") + c.Preset : std::string()));
        // expected.pam has the same name for each case, so without this stop a failed run could
        // leave the previous case's picture to be compared.
        ASSERT_NE(said.find("result 0"), std::string::npos) << said;
        std::vector<uint8_t> pam = ReadFileBytes(folder + "expected.pam");
        // Only the length of this text is used: 69 bytes of header and 160 * 120 * 4 = 76800 of
        // pixels make 76869. A header written differently would normally change the size and stop
        // the test here.
        std::string header = "P7\nWIDTH 160\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
        std::string expected(pam.begin() + (long)header.size(), pam.end());

        programrun::Key(view, 'E', ctrl);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        Notes.clear();
        // Compared down to a bool, so a failure prints false and not two strings of 76800 bytes.
        EXPECT_EQ(Pixels(image) == expected, true);
        // Guards against an operation that does nothing on either side, which would pass the
        // comparison above.
        EXPECT_NE(Pixels(image), original);
        EXPECT_EQ(image->ChangeCount, 1);
        if (c.Shot) {
            // Taken before Ctrl+U, while the window still has the result to show.
            programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
            ASSERT_TRUE(WriteBmpFixture(InFolder(c.Shot), shot.Width, shot.Height,
                                        [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
        }
        // The undo is also the preparation for the next case: qvop starts from scene.ppm each
        // time, so the program has to be back at the same pixels.
        programrun::Key(view, 'U', ctrl);
        EXPECT_EQ(Pixels(image) == original, true);
        EXPECT_EQ(image->ChangeCount, 0);
    }
    printf("captures fourstar.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// The band grows outside the selection only: inside stays, alpha stays, Ctrl+U undoes it.
TEST_F(LightingProgramTest, AuraSunRaysAroundARectangleAndUndone)
{
    std::string png = InFolder("scene.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Scene));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    KeptKeyDown = Host.KeyDown;
    KeptBox = Host.MessageBox;
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Notes.clear();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    std::string original = Pixels(image);
    WorkMethod = 1;
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Plasma", 3212));
    SendMessageA(FrameWindow, WM_COMMAND, 3212, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3212);
    ASSERT_NE(OpPanelDialog, nullptr);
    ASSERT_NE(GetDlgItem(OpPanelDialog, 6197), nullptr);
    SendDlgItemMessageA(OpPanelDialog, 6197, BM_CLICK, 0, 0);   // "Sun Rays"
    programrun::Pump();
    EXPECT_EQ(AuraWidth, 80);
    EXPECT_EQ(AuraSpokes, 475);

    const int32_t keptMode = AreaToolMode;
    AreaToolMode = AREA_RECT;
    // The box is written straight into the area tool's variables, with no mouse messages. It takes
    // in 60 to 99 by 45 to 74, 40 by 30 pixels, and its middle, 79.5 and 59.5, is rounded up to 80
    // and 60.
    WindowBox[BOX_LEFT] = 60, WindowBox[BOX_TOP] = 45, WindowBox[BOX_RIGHT] = 99, WindowBox[BOX_BOTTOM] = 74;
    WindowCentre[0] = 80, WindowCentre[1] = 60;
    ASSERT_EQ(FinishAreaShape((HostWindow)view, 0), 0);
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(view, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    Notes.clear();
    std::string after = Pixels(image);
    // The loop below indexes both strings by the same offset, so their sizes have to agree first.
    ASSERT_EQ(after.size(), original.size());
    int changed = 0;
    for (int32_t y = 0; y < Height; y++)
        for (int32_t x = 0; x < Width; x++) {
            // Four bytes a pixel with alpha last: x 64, y 49 starts at (49 * 160 + 64) * 4 = 31616
            // and has its alpha at 31619.
            size_t i = ((size_t)y * Width + x) * 4;
            EXPECT_EQ(after[i + 3], original[i + 3]) << "alpha " << x << "," << y;
            // The selected box drawn in by 4 on each side (60 + 4 = 64, 99 - 4 = 95, 45 + 4 = 49,
            // 74 - 4 = 70), which keeps the check off the pixels at its edge.
            bool inside = x >= 64 && x <= 95 && y >= 49 && y <= 70;
            if (inside) {
                EXPECT_EQ(after.compare(i, 4, original, i, 4), 0) << x << "," << y;
            }
            changed += after.compare(i, 4, original, i, 4) != 0;
        }
    // More than 2000 of the 19200 pixels, so a few stray ones do not count as a band.
    EXPECT_GT(changed, 2000);
    EXPECT_EQ(image->ChangeCount, 1);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("sunrays.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    programrun::Key(view, 'U', ctrl);
    EXPECT_EQ(Pixels(image) == original, true);
    EXPECT_EQ(image->ChangeCount, 0);
    // These are globals that outlive the test, and a selection left behind would limit the next
    // test's operation.
    AreaToolMode = keptMode;
    SelectionFreeMasks();
    SelectionReset();
    printf("captures sunrays.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// Lightning "Summer Storm" by its panel button along a Freehand line: the bolt runs along it,
// alpha stays, Ctrl+U gives the file's pixels back and a second Ctrl+E draws the same bolt.
TEST_F(LightingProgramTest, LightningSummerStormAlongAFreehandLineAndUndone)
{
    std::string png = InFolder("scene.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Scene));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    KeptKeyDown = Host.KeyDown;
    KeptBox = Host.MessageBox;
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Notes.clear();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    std::string original = Pixels(image);
    WorkMethod = 1;
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Plasma", 3211));
    SendMessageA(FrameWindow, WM_COMMAND, 3211, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3211);
    ASSERT_NE(OpPanelDialog, nullptr);
    // A value the preset does not have, so that the 5 found below can only come from the click.
    LightningWidth = 12;
    ASSERT_NE(GetDlgItem(OpPanelDialog, 6195), nullptr);
    SendDlgItemMessageA(OpPanelDialog, 6195, BM_CLICK, 0, 0);   // "Summer Storm"
    programrun::Pump();
    EXPECT_EQ(LightningWidth, 5);
    EXPECT_EQ(LightningSeed, 19);

    const int32_t keptMode = AreaToolMode;
    AreaToolMode = AREA_FREEHAND;
    const int32_t line[][2] = {{12, 100}, {60, 70}, {100, 50}, {148, 14}};
    // The third argument is 0 for the first point and 1 for the three that follow it.
    for (int k = 0; k < 4; k++) AddWindowPoint(line[k][0], line[k][1], k ? 1 : 0);
    ASSERT_EQ(FinishAreaShape((HostWindow)view, 0), 0);
    ASSERT_GE(ImagePointList.Count, 2);
    std::string points;
    for (int32_t k = 0; k < ImagePointList.Count; k++)
        points += (k ? "," : "") + std::to_string(ImagePointList.X[k]) + "," + std::to_string(ImagePointList.Y[k]);
    std::string box = std::to_string(SelectionBox[0]) + "," + std::to_string(SelectionBox[1]) + "," +
                      std::to_string(SelectionBox[2]) + "," + std::to_string(SelectionBox[3]);
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(view, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    Notes.clear();
    std::string after = Pixels(image);
    // Windows' sin, cos and atan2 differ from the C library's of the native build in last bits,
    // which move the bolt's branches: the same seed repeats on one platform, not across them.
    // So the run is checked against the line it follows, and against itself.
    auto changedNear = [&](int32_t x, int32_t y, int32_t r) {
        // Looks through a square of 2r + 1 pixels a side, cut off at the image's borders, and
        // compares the three colour bytes without alpha. For the first point, 12,100 with r 1,
        // that is x 11 to 13 and y 99 to 101.
        for (int32_t yy = std::max(0, y - r); yy <= std::min(Height - 1, y + r); yy++)
            for (int32_t xx = std::max(0, x - r); xx <= std::min(Width - 1, x + r); xx++)
                if (after.compare(((size_t)yy * Width + xx) * 4, 3, original, ((size_t)yy * Width + xx) * 4, 3)) return true;
        return false;
    };
    // The room allowed is 1 pixel at the start of the line, 6 at its two inner points and 9 at its
    // end.
    EXPECT_TRUE(changedNear(line[0][0], line[0][1], 1)) << points;
    EXPECT_TRUE(changedNear(line[1][0], line[1][1], 6)) << points;
    EXPECT_TRUE(changedNear(line[2][0], line[2][1], 6)) << points;
    EXPECT_TRUE(changedNear(line[3][0], line[3][1], 9)) << points;
    EXPECT_NE(after, original);
    for (size_t i = 3; i < after.size(); i += 4) EXPECT_EQ(after[i], original[i]);
    EXPECT_EQ(image->ChangeCount, 1);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("summerstorm.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    programrun::Key(view, 'U', ctrl);
    EXPECT_EQ(Pixels(image) == original, true);
    EXPECT_EQ(image->ChangeCount, 0);
    // The line and the settings are still in place after the undo, so this run has the same input
    // as the first.
    programrun::Key(view, 'E', ctrl);   // the same seed: the same bolt
    EXPECT_EQ(Pixels(image) == after, true);
    programrun::Key(view, 'U', ctrl);
    EXPECT_EQ(Pixels(image) == original, true);
    AreaToolMode = keptMode;
    SelectionFreeMasks();
    SelectionReset();
    printf("captures summerstorm.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// Fire "Torch" by its panel button around a rectangle: equal to qvop with the same preset and
// selection, the rectangle unchanged, Ctrl+U back to the file's pixels.
TEST_F(LightingProgramTest, FireTorchAroundARectangleAndUndone)
{
    std::string png = InFolder("scene.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Scene));
    ASSERT_TRUE(WritePpmFixture(InFolder("scene.ppm"), Width, Height, Scene));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    KeptKeyDown = Host.KeyDown;
    KeptBox = Host.MessageBox;
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Notes.clear();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    std::string original = Pixels(image);
    WorkMethod = 1;
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Plasma", 3213));
    SendMessageA(FrameWindow, WM_COMMAND, 3213, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3213);
    ASSERT_NE(OpPanelDialog, nullptr);
    // Put off the preset's value first, so the 600 below proves the click.
    FireLength = 50;
    SendDlgItemMessageA(OpPanelDialog, 6196, BM_CLICK, 0, 0);   // "Torch"
    programrun::Pump();
    EXPECT_EQ(FireLength, 600);

    const int32_t keptMode = AreaToolMode;
    AreaToolMode = AREA_RECT;
    WindowBox[BOX_LEFT] = 65, WindowBox[BOX_TOP] = 80, WindowBox[BOX_RIGHT] = 94, WindowBox[BOX_BOTTOM] = 99;
    WindowCentre[0] = 80, WindowCentre[1] = 90;
    ASSERT_EQ(FinishAreaShape((HostWindow)view, 0), 0);
    // The selection as the area tools leave it: the rectangle's box and centre, and the reach
    // of its feathered edge past the box.
    auto list = [](const int32_t* v, int n) {
        // Joins the numbers with commas, the form the qvop switches below are given: 65, 80, 94,
        // 99 becomes "65,80,94,99".
        std::string text;
        for (int k = 0; k < n; k++) text += (k ? "," : "") + std::to_string(v[k]);
        return text;
    };
    std::string box = list(SelectionBox, 4), selection = " --box " + box + " --centre " + list(SelectionCentre, 2) +
                                                          " --reach " + list(MaskReach, 4);
    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    std::vector<uint8_t> mask;
    ASSERT_EQ(EnsureSelectionMask(Width, Height), 0);
    // Copied before the mask is released, because the copy is needed twice: for the file qvop
    // reads and for the check of unchanged pixels at the end.
    mask.assign(SelectionMask, SelectionMask + Width * Height);
    ReleaseSelectionMask();
    // Binary mode matters: in text mode Windows would write each mask byte of value 10 as two
    // bytes and shift the rest of the rows.
    FILE* pgm = fopen((folder + "mask.pgm").c_str(), "wb");
    ASSERT_NE(pgm, nullptr);
    fprintf(pgm, "P5\n%d %d\n255\n", Width, Height);
    fwrite(mask.data(), 1, mask.size(), pgm);
    fclose(pgm);
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    // qvop gets the mask and also the box, centre and reach, so that it works from the selection
    // the program holds and not from one it made itself.
    std::string said = UnixOutput(folder, qvop + " 3213 scene.ppm expected.pam --preset 1 --mask mask.pgm" + selection);
    ASSERT_NE(said.find("result 0"), std::string::npos) << said;
    std::vector<uint8_t> pam = ReadFileBytes(folder + "expected.pam");
    std::string header = "P7\nWIDTH 160\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
    std::string expected(pam.begin() + (long)header.size(), pam.end());

    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(view, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    Notes.clear();
    std::string after = Pixels(image);
    EXPECT_EQ(after == expected, true) << "box " << box;
    EXPECT_NE(after, original);
    for (int32_t y = 0; y < Height; y++)
        for (int32_t x = 0; x < Width; x++)
            if (mask[(size_t)y * Width + x] == 255) {
                // Only pixels the mask selects in full, at 255, have to stay as they were; those
                // on the feathered edge have lower values and may change.
                size_t i = ((size_t)y * Width + x) * 4;
                EXPECT_EQ(after.compare(i, 4, original, i, 4), 0) << x << "," << y;
            }
    EXPECT_EQ(image->ChangeCount, 1);
    programrun::Key(view, 'U', ctrl);
    EXPECT_EQ(Pixels(image) == original, true);
    AreaToolMode = keptMode;
    SelectionFreeMasks();
    SelectionReset();
}

}   // namespace
