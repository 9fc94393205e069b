// The Render and Pattern operations as a user runs them in the program: chosen from the menu,
// set in their panels, run by Ctrl+E and taken back by Ctrl+U. The pictures are compared with
// the portable renderers run on a copy; captures are written for a look (kept with
// QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "display/displaysettings.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"

namespace {

// Runs generator operations in one program instance that the whole suite shares: the first test to
// need it starts it, and later tests load their picture into it as a further image. A test presets
// the operation's global settings, opens the panel, changes controls by message, and presses
// Ctrl+E on the view that StartWith found. Results are judged by the pixels, by new entries in the
// image list and by the notes that replaced message hooks collect. Because settings outlive a
// test, the tests put back values they changed.
const int shift = 1 << HOSTKEY_SHIFT, ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;   // message boxes and numbered messages the runs showed

// Returns IDOK at once in place of a modal box, which would wait for a user. Caption and text are
// joined so that a test can compare both in one string.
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

using programrun::Pixels;

// For wide pictures red wraps past 255: at x = 239, y = 0 it is 259, stored as 3. Blue moves in
// steps of 20 between 88 and 168, in blocks 9 wide and 7 high.
FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(20 + x + (x * y % 7)), (uint8_t)(40 + y), (uint8_t)(128 + ((x / 9 + y / 7) % 5) * 20 - 40)};
}

// The windows are closed once for the suite, not after each test, so a test must find its picture
// through StartWith and not assume it is the first in the list.
class RenderProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvrender")); }
    static void TearDownTestSuite()
    {
        // The panel goes before the frame, and both before EndSuite ends the run.
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        programrun::EndSuite();
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }

    // The test's image in a view that the keys go to; the program is started on the first.
    ImageRecord* StartWith(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        std::string png = InFolder(name);
        if (!programrun::WritePngFixture(png, width, height, pixel)) return nullptr;
        ImageRecord* image = nullptr;
        // True for whichever test runs first, so tests also work when run singly or in another
        // order.
        if (!FrameWindow || !IsWindow(FrameWindow)) {
            if (programrun::Start("\"" + png + "\"") != 1) return nullptr;
            Hook();
            programrun::Pump();
            if (ViewCount != 1) return nullptr;
            image = ViewTable[0].Image;
        } else {
            Hook();
            // A loaded image is appended, so the old count is the index of the new one.
            int32_t before = ImageCount;
            std::vector<char> result(png.begin(), png.end());
            // Two zero bytes follow the path: one ends the name and the other ends the list, the
            // form in which the common file dialog returns several chosen files.
            result.resize(result.size() + 2, 0);
            LoadChosenFiles(result.data());
            programrun::Pump();
            // If the load added no image, or more than one, the result is null and the calling
            // test stops at its ASSERT.
            image = ImageCount == before + 1 ? ImageList[before] : nullptr;
        }
        // Cleared after loading, so that the tests count only the notes of their own runs.
        Notes.clear();
        WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
        ShowOpControls = 1;
        View = image ? ViewOf(image) : nullptr;
        return View ? image : nullptr;
    }
    static void Hook()
    {
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
    }
    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here therefore ends this helper, not the test that called it.
    void Choose(int32_t op)
    {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, op);
        ASSERT_NE(OpPanelDialog, nullptr);
    }
    void Key(WPARAM key, int held)
    {
        // Working in the panel can leave another window active. The view is made active as a mouse
        // click on it would do before the key is given to it.
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
        SendMessageA(View, WM_MOUSEACTIVATE, 0, 0);
        programrun::Pump();
        programrun::Key(View, key, held);
    }
    void Type(int id, const char* text)
    {
        SetDlgItemTextA(OpPanelDialog, id, text);
        // Setting the text from code does not move the focus, so the notification that a user
        // causes by leaving the field is sent by hand. The panel then reads the field, limits the
        // value and may rewrite the text.
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, id));
        programrun::Pump();
    }
    void Click(int id)
    {
        // BM_CLICK makes the button notify its dialog as a real click does. On a check box a
        // second call switches it back.
        SendDlgItemMessageA(OpPanelDialog, id, BM_CLICK, 0, 0);
        programrun::Pump();
    }
    std::string Text(int id)
    {
        char text[64] = "";
        GetDlgItemTextA(OpPanelDialog, id, text, sizeof text);
        return text;
    }
    // Gives null when no view shows the image; StartWith then reports failure.
    static HWND ViewOf(const ImageRecord* image)
    {
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
        return nullptr;
    }
    // A copy of the image's pixels, for the portable renderer to draw on.
    static ImageRecord* Copy(ImageRecord* image)
    {
        ImageRecord* copy = ImageCreate(image->Width, image->Height, "copy");
        // ImageLock returns nonzero on failure. Both images stay locked while the 4 bytes per
        // pixel are copied, and the caller destroys the copy.
        if (!copy || ImageLock(copy) || ImageLock(image)) return nullptr;
        memcpy(copy->Pixels, image->Pixels, (size_t)image->Width * image->Height * 4);
        ImageUnlock(image);
        ImageUnlock(copy);
        return copy;
    }
    void Shot(const char* name)
    {
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
        // The view is invalidated and painted at once, so the capture shows the result of the last
        // run and not an older picture.
        InvalidateRect(View, nullptr, TRUE);
        UpdateWindow(View);
        programrun::Pump();
        programrun::Capture c = programrun::CaptureWindow(FrameWindow);
        WriteBmpFixture(InFolder(name), c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
        printf("capture %s in %s (kept with QV_KEEP_SHOTS)\n", name, programrun::SettingsFolder());
    }
    HWND View = nullptr;
};

TEST_F(RenderProgramTest, MandelbrotTypedIntoItsPanelDrawsTheSetAndUndoes)
{
    ImageRecord* image = StartWith("photo.png", 240, 180, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    // Windows sends this message when a user opens the menu bar. The menu is only inspected here,
    // so the test sends it itself.
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Render", 3217));
    EXPECT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Render", 3216));
    Choose(3217);
    EXPECT_EQ(Text(10104), "1.000000");
    EXPECT_EQ(Text(10107), "0");
    Type(10104, "1.5");
    Type(10105, "-0.5");
    Type(10107, "7");
    // 1.5 and -0.5 have exact binary forms, so comparing the floats for equality is sound.
    EXPECT_EQ(MandelbrotZoom, 1.5f);
    EXPECT_EQ(MandelbrotXPan, -0.5f);
    EXPECT_EQ(MandelbrotPaletteOffset, 7);
    // Copied before the run, so that the renderer and the program start from the same pixels. The
    // palette offset is not an argument of the renderer, so both drawings are made while the
    // global still holds 7.
    ImageRecord* expected = Copy(image);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(RenderMandelbrot(expected, 0.0f, 0.0f, 1.5f, -0.5f, 0.0f), 0);
    Key('E', ctrl);
    // The streamed text is evaluated only when the check fails, so Notes[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(image), Pixels(expected));
    EXPECT_NE(Pixels(image), original);
    Shot("mandelbrot.bmp");
    Key('U', ctrl);
    EXPECT_EQ(Pixels(image), original);
    ImageDestroy(expected);
    // Later tests share this process and its globals, so the values go back to what the panel
    // first showed.
    MandelbrotZoom = 1.0f, MandelbrotXPan = 0.0f, MandelbrotPaletteOffset = 0;
}

TEST_F(RenderProgramTest, JuliaWithTheLambdaBoxDrawsTheLambdaMap)
{
    ImageRecord* image = StartWith("julia.png", 160, 120, Photo);
    ASSERT_NE(image, nullptr);
    Choose(3216);
    Type(10102, "1.0");
    Type(10103, "0.3");
    // The lambda switch is not passed to RenderJulia, so the box has to stay on until both
    // pictures are drawn; it is clicked off only afterwards.
    Click(1047);
    EXPECT_EQ(JuliaLambda, 1);
    ImageRecord* expected = Copy(image);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(RenderJulia(expected, 1.0f, 0.3f, JuliaZoom, JuliaXPan, JuliaYPan), 0);
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(image), Pixels(expected));
    Click(1047);
    EXPECT_EQ(JuliaLambda, 0);
    ImageDestroy(expected);
    JuliaP1 = -0.455593f, JuliaP2 = 0.571186f;
}

TEST_F(RenderProgramTest, PageCurlPeelsTheChosenCornerAndUndoes)
{
    ImageRecord* image = StartWith("curl.png", 200, 150, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    // The globals are set before Choose because the panel fills its controls from them when it
    // opens: corner 3 must show as button 1062 and the transparency as "50".
    PageCurlTransparency = 50, PageCurlCorner = 3, PageCurlShading = 1, PageCurlVertical = 1, PageCurlAlpha = 0;
    Choose(3727);
    EXPECT_EQ(Text(10102), "50");
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1062));
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1047));
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1067));
    Click(1059);   // the top-left corner
    Type(10102, "20");
    EXPECT_EQ(PageCurlCorner, 0);
    EXPECT_EQ(PageCurlTransparency, 20);
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const std::string curled = Pixels(image);
    const uint8_t* p = (const uint8_t*)curled.data();
    // The first four bytes are the top-left pixel. The OR of its three colour bytes is 0 only if
    // all of them are 0.
    EXPECT_EQ(p[0] | p[1] | p[2], 0) << "the top-left corner uncovered in the exposure colour";
    // The last pixel of the buffer is the bottom-right one, diagonal to the chosen corner.
    const size_t last = curled.size() - 4;
    EXPECT_EQ(curled.substr(last), original.substr(last)) << "the opposite corner untouched";
    Shot("pagecurl.bmp");
    Key('U', ctrl);
    EXPECT_EQ(Pixels(image), original);
    PageCurlCorner = 3, PageCurlTransparency = 50;
}

// Answers 1, which the runs take as Yes, and notes the question. A run that asks once and shows
// nothing else leaves exactly one note.
int AnswerYes(const char* text, const char*)
{
    Notes.push_back(std::string("asked: ") + text);
    return 1;
}

void SetColour4(uint8_t* colour, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
}

TEST_F(RenderProgramTest, RulerWithNewImageOnALayeredImageBecomesALayer)
{
    ImageRecord* image = StartWith("layered.png", 160, 120, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    // Makes the plain picture a layered one by hand: the master flag and an empty layer list, to
    // which the run can add its ruler.
    image->IsMaster = 1;
    ASSERT_EQ(ListCreate(&image->Layers, "layerlist", nullptr, nullptr, 0), 0);
    RulerAlign = 0, RulerOffset = 20, RulerNewImage = 1;
    Choose(3244);
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1059));
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1067));
    // Only the display is 0. RulerOffset keeps its 20, which comes back below as the layer's
    // OffsetY.
    EXPECT_EQ(Text(10103), "0") << "a new image shows its offset as 0";
    // 300 is above the range of a colour byte, so both the setting and the rewritten field must
    // hold 255.
    Type(10105, "300");
    EXPECT_EQ(RulerNumberColor[0], 255);
    EXPECT_EQ(Text(10105), "255");
    Host.AskYesNo = AnswerYes;
    const int32_t images = ImageCount;
    Key('E', ctrl);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("Auto-insert ruler into layered image ?"), std::string::npos) << Notes[0];
    ASSERT_EQ(ImageCount, images + 1);
    // The new image sits at the index that was the count before the run.
    ImageRecord* ruler = ImageList[images];
    EXPECT_EQ(strncmp(ruler->Name, "Ruler_", 6), 0) << ruler->Name;
    EXPECT_EQ(ruler->Width, 160);
    EXPECT_EQ(ruler->Height, 36);
    EXPECT_EQ(ruler->IsLayer, 1);
    EXPECT_EQ(ruler->Master, image);
    EXPECT_EQ(ruler->OffsetY, 20);
    EXPECT_EQ(Pixels(image), original) << "the picture itself is not drawn on";
    Shot("ruler.bmp");
    RulerNumberColor[0] = 0, RulerOffset = 0;
}

TEST_F(RenderProgramTest, GridSetInItsPanelDrawsRefusesAndBecomesALayer)
{
    ImageRecord* image = StartWith("grid.png", 160, 120, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    // Priority 0 is expected to show as button 1059 with the Y spacing disabled; the clicks below
    // then move away from this known state.
    GridPriority = 0, GridXSpacing = 50, GridYSpacing = 50, GridLineWeight = 1, GridTickMarks = 1, GridNewImage = 0;
    Choose(3253);
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1059));
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1047));
    EXPECT_FALSE(IsDlgButtonChecked(OpPanelDialog, 1067));
    EXPECT_EQ(Text(10102), "50");
    EXPECT_EQ(Text(10112), "255") << "the grid colour's alpha from its packed bytes";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 10102)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 10121))) << "X priority: no Y spacing";
    Click(1061);   // XY priority enables both
    EXPECT_EQ(GridPriority, 2);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 10121)));
    Click(1047);
    EXPECT_EQ(GridTickMarks, 0);
    Type(10102, "40");
    Type(10121, "30");
    Type(10109, "300");   // grid red, held to 255
    EXPECT_EQ(Text(10109), "255");
    EXPECT_EQ(GridLineColor[0], 255);
    // Works because the grid red was limited to 255 just before: the border must take over that
    // value and the alpha of 255 with it.
    Click(1034);   // From Grid: the border takes the grid colour
    EXPECT_EQ(Text(10117), "255");
    EXPECT_EQ(GridBorderColor[0], 255);
    EXPECT_EQ(GridBorderColor[3], 255);

    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    // Packs a pixel with red in the lowest byte, so pure red reads 0x0000FF once the mask has
    // dropped alpha. Each call fetches the image's pixels anew, so it shows the state at that
    // moment.
    auto at = [image](int32_t x, int32_t y) {
        const std::string all = Pixels(image);
        const uint8_t* p = (const uint8_t*)all.data() + ((size_t)y * image->Width + x) * 4;
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    };
    // Each point lies on one line only: 40 is a column line while 17 is no row line, 90 is 3 * 30
    // while 17 is no column line, and 159 is the last column, which is no multiple of 40.
    EXPECT_EQ(at(40, 17) & 0xFFFFFFu, 0x0000FFu) << "a vertical line every 40 columns";
    EXPECT_EQ(at(17, 90) & 0xFFFFFFu, 0x0000FFu) << "a horizontal line every 30 rows";
    EXPECT_EQ(at(159, 17) & 0xFFFFFFu, 0x0000FFu) << "the border in the grid colour";
    // Pixel (25, 25) lies short of the first lines at 40 and 30; its byte offset is (25 * 160 +
    // 25) * 4 = 16100. Three bytes are compared, so alpha is left out.
    const size_t inside = ((size_t)25 * 160 + 25) * 4;
    EXPECT_EQ(Pixels(image).substr(inside, 3), original.substr(inside, 3)) << "inside a cell untouched";
    Shot("grid.bmp");
    Key('U', ctrl);
    EXPECT_EQ(Pixels(image), original);

    // A line as heavy as a cell is refused with its box, and nothing changes.
    Type(10103, "35");
    Key('E', ctrl);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Grid Error: Line Weight disfunctionally large.");
    EXPECT_EQ(Pixels(image), original);
    Type(10103, "1");

    // New Image on a layered image, answered Yes: a picture-sized layer at offset 0.
    Notes.clear();
    image->IsMaster = 1;
    // An existing list is kept, since creating another over it would lose the first.
    if (!image->Layers) {
        ASSERT_EQ(ListCreate(&image->Layers, "layerlist", nullptr, nullptr, 0), 0);
    }
    Click(1067);
    EXPECT_EQ(GridNewImage, 1);
    Host.AskYesNo = AnswerYes;
    const int32_t images = ImageCount;
    Key('E', ctrl);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("Auto-insert grid into layered image ?"), std::string::npos) << Notes[0];
    ASSERT_EQ(ImageCount, images + 1);
    ImageRecord* grid = ImageList[images];
    EXPECT_EQ(strncmp(grid->Name, "grid_", 5), 0) << grid->Name;
    EXPECT_EQ(grid->Width, 160);
    EXPECT_EQ(grid->Height, 120);
    EXPECT_EQ(grid->IsLayer, 1);
    EXPECT_EQ(grid->Master, image);
    EXPECT_EQ(grid->OffsetX, 0);
    EXPECT_EQ(grid->OffsetY, 0);
    EXPECT_EQ(Pixels(image), original) << "the picture itself is not drawn on";
    GridNewImage = 0, GridPriority = 0, GridTickMarks = 1;
    SetColour4(GridLineColor, 0, 0, 0, 255);
    SetColour4(GridBorderColor, 0, 0, 0, 255);
}

}   // namespace

TEST_F(RenderProgramTest, BangAndTextureSetInTheirPanelsDrawAndUndo)
{
    ImageRecord* image = StartWith("bang.png", 120, 90, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    // Class 1 is expected to show as Fractal, with the controls of the noise class disabled until
    // button 1067 is clicked.
    BangResolution = 6, BangClass = 1, BangMinRadius = 0.0f, BangMaxRadius = 1.0f, BangPeaking = 0, BangTransparency = 0;
    Choose(3246);
    EXPECT_EQ(Text(10103), "6");
    EXPECT_EQ(Text(10111), "1.0");
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1066)) << "Fractal";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 10102))) << "T-Variance is the noise class's";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 1070)));
    Click(1067);   // 3dNoise
    EXPECT_EQ(BangClass, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 10102)));
    Click(1070);
    EXPECT_EQ(BangScrollDirection, 2);
    // The field takes any number and the panel brings it into range when the field is left: 20
    // becomes 11 here, and further down 9 becomes 5 and 1.5 becomes 1.0.
    Type(10103, "20");
    EXPECT_EQ(Text(10103), "11");
    EXPECT_EQ(BangResolution, 11);
    Type(10103, "6");
    Type(1078, "9");
    EXPECT_EQ(Text(1078), "5");
    Type(1078, "0");
    Type(10111, "1.5");
    EXPECT_EQ(Text(10111), "1.0");
    EXPECT_EQ(BangMaxRadius, 1.0f);
    // In range but written differently: the value is kept and the text is rewritten in its short
    // form.
    Type(10110, "0.250");
    EXPECT_EQ(Text(10110), "0.25");
    EXPECT_EQ(BangMinRadius, 0.25f);
    Click(1066);   // back to Fractal for the run
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    // The drawing is not compared with a reference, only required to change the picture; the exact
    // check is that undo restores each byte.
    EXPECT_NE(Pixels(image), original);
    Shot("bang.bmp");
    Key('U', ctrl);
    EXPECT_EQ(Pixels(image), original);

    TextureType = 0, TextureIlluminated = 0, TextureResolution = 5, TextureClass = 1;
    Choose(3245);
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1060)) << "Heightfield";
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 1051)) << "Overwrite";
    Click(1062);
    EXPECT_EQ(TextureType, 2) << "Vegetation";
    Click(1047);
    EXPECT_EQ(TextureIlluminated, 1);
    // The lower limit this time: 3 is raised to 4.
    Type(10103, "3");
    EXPECT_EQ(Text(10103), "4");
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_NE(Pixels(image), original);
    Shot("texture.bmp");
    Key('U', ctrl);
    // The same original serves for both operations, because the first was undone completely before
    // the second began.
    EXPECT_EQ(Pixels(image), original);
}
