// The terrain as a user meets it: the program starts with a height field, Landscape is chosen
// from the Render popup, its panel's switches set, and Ctrl+E draws the lit view, kept as a
// capture of the frame; Load DEM reads a DEM through its file dialog into a new source image
// whose size the New Image dialog then offers.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/generators/noise.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "display/displaysettings.h"
#include "shell/settingsfile.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/paneldriver.h"
#include "tests/win/programrun.h"
#include "tests/win/threaddialog.h"

namespace {

std::vector<std::string> Notes;

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

std::string DemPath;

// Answers the Load Image dialog with the DEM's path once it shows.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog("Load Image");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    HWND name = GetDlgItem(dialog, cmb13);
    SetWindowTextA(name ? name : GetDlgItem(dialog, edt1), DemPath.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// A whole 1201 x 1201 DEM: a ridge running north-south between 100 and 1100 metres.
bool WriteDem(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    auto d = [](double v) {
        char s[32];
        snprintf(s, sizeof s, "%24.15E", v);
        for (char* p = s; *p; p++)
            if (*p == 'E') *p = 'D';
        return std::string(s);
    };
    auto i6 = [](int v) {
        char s[16];
        snprintf(s, sizeof s, "%6d", v);
        return std::string(s);
    };
    std::string head = std::string("RIDGE") + std::string(139, ' ');
    head += i6(1) + i6(1) + i6(0) + i6(0);
    for (int i = 0; i < 15; i++) head += d(0);
    head += i6(3) + i6(2) + i6(4);
    for (double v : {-381600.0, 144000.0, -381600.0, 147600.0, -378000.0, 147600.0, -378000.0, 144000.0}) head += d(v);
    head += d(100) + d(1100) + d(0) + i6(0) + "0.300000E+010.300000E+010.100000E+01" + i6(1) + i6(1201);
    head.resize(1024, ' ');
    fwrite(head.data(), 1, head.size(), f);
    for (int p = 0; p < 1201; p++) {
        std::string b = i6(1) + i6(p + 1) + i6(1201) + i6(1) + d(-381600 + 3 * p) + d(144000) + d(0) + d(100) + d(1100);
        int height = 1100 - std::abs(p - 600) * 1000 / 600;
        for (int k = 0; k < 1201; k++) b += i6(height);
        b.resize((b.size() + 1023) / 1024 * 1024, ' ');
        fwrite(b.data(), 1, b.size(), f);
    }
    return fclose(f) == 0;
}

class TerrainProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvterrain")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ViewTablesReset();
        SettingsReset();
        if (KeptBox) Host.MessageBox = KeptBox;
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    void Start(const std::string& line)
    {
        ASSERT_EQ(programrun::Start(line), 1);
        KeptBox = Host.MessageBox;
        KeptKeyDown = Host.KeyDown;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        programrun::Pump();
    }
    int (*KeptBox)(const char*, const char*, int) = nullptr;
    int (*KeptKeyDown)(int) = nullptr;
};

TEST_F(TerrainProgramTest, LandscapeFromItsPanelDrawsALitView)
{
    // A fractal field from the generator, as the fixture the program opens.
    HeightfieldSettingsReset();
    HeightfieldSettings.Show = 0;
    ImageRecord* field = CreateHeightfield(8);
    ASSERT_NE(field, nullptr);
    ImageLock(field);
    std::string png = InFolder("field.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 256, 256, [field](int32_t x, int32_t y) {
        const uint8_t* p = ImagePixel(field, x, y);
        return FixtureRgb{p[0], p[1], p[2]};
    }));
    ImageUnlock(field);
    ImageDestroy(field);

    Start("\"" + png + "\"");
    ASSERT_EQ(ViewCount, 1);
    ImageRecord* image = ViewTable[0].Image;
    std::string before = programrun::Pixels(image);
    WorkMethod = 1;
    LandscapePerspective = 0;   // a parallel view, where the valleys' water shows
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    ASSERT_TRUE(programrun::MenuOffersOperation(FrameWindow, "Render", 3251));
    SendMessageA(FrameWindow, WM_COMMAND, 3251, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3251);
    ASSERT_NE(OpPanelDialog, nullptr);
    // The panel's switches: Perspective off and on again, Over Sky on, Stereo stays off.
    bool perspective = Checked(OpPanelDialog, 6013);
    EXPECT_FALSE(perspective);
    Click(OpPanelDialog, 6013);
    EXPECT_EQ(LandscapePerspective, perspective ? 0 : 1);
    Click(OpPanelDialog, 6013);
    EXPECT_EQ(LandscapePerspective, perspective ? 1 : 0);
    if (!Checked(OpPanelDialog, 1003)) Click(OpPanelDialog, 1003);
    EXPECT_EQ(LandscapeOverSky, 1);
    EXPECT_EQ(LandscapeStereo, 0);
    LandscapeSeaLevel = 90;   // water in the valleys
    SourceImage = image;

    programrun::Key((HWND)ViewTable[0].Window, 'E', 1 << HOSTKEY_CTRL);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    std::string after = programrun::Pixels(image);
    EXPECT_NE(after, before);
    EXPECT_EQ(image->ChangeCount, 1);
    // Blue water, grey-green land and a hazy sky all show up in the view.
    int water = 0;
    for (size_t i = 0; i + 3 < after.size(); i += 4) water += (uint8_t)after[i + 2] > (uint8_t)after[i] + 60;
    EXPECT_GT(water, 100);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("landscape.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture landscape.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

TEST_F(TerrainProgramTest, AnIlluminatedFieldOpensLit)
{
    Start("");
    HeightfieldSettingsReset();
    HeightfieldSettings.Illuminated = 1;
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_1");
    ImageRecord* lit = CreateHeightfield(8);
    programrun::Pump();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->LockCount, 0);
    ASSERT_EQ(ViewCount, 1);
    EXPECT_EQ(ViewTable[0].Image, lit);
    HeightfieldSettings.Illuminated = 0;
    HeightfieldSettings.Show = 0;
    ImageRecord* plain = CreateHeightfield(8);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(programrun::Pixels(lit), programrun::Pixels(plain));
    ImageDestroy(plain);
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("litfield.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture litfield.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// The "3d Noise" field in the program's own build: on a row path and a column path each value
// is the mean of its two turbulences, found point by point; a field of that class opens in a
// view, kept as a capture of the frame.
TEST_F(TerrainProgramTest, ANoiseFieldIsTheMeanOfItsTwoTurbulences)
{
    Start("");
    HeightfieldSettingsReset();
    HeightfieldSettingsRecord& hs = HeightfieldSettings;
    hs.Class = HF_CLASS_NOISE, hs.Seed = 17, hs.Turbulence = 8, hs.NoiseRadius = 30.0f, hs.NoiseOffset = 0.5f;
    for (int32_t mode : {0, 1}) {
        hs.NoiseMode = mode;
        const int32_t n = 96;
        std::vector<float> field((size_t)(n + 1) * (n + 1));
        NoiseField(field.data(), n);
        const double q = hs.NoiseRadius, w = hs.NoiseOffset, gain = 2.55 * hs.Depth * 2.0;
        int32_t wrong = 0;
        for (int32_t i = 0; i <= n; i++)
            for (int32_t j = 0; j <= n; j++) {
                const double u = (double)i / n, v = (double)j / n, b = mode ? v : u;   // frame 0: no phase
                const double y = mode ? u * q + 128 : std::sin(b) * q + 128, x = mode ? std::sin(b) * q + 128 : v * q + 128;
                const float p1[3] = {(float)x, (float)y, (float)(std::sin(b) * q + 128 - 0.5)};
                const float p2[3] = {(float)x, (float)y, (float)(std::cos(b) * q + 128 + w + 0.5)};
                const float want = (float)((gain * NoiseTurbulence(p1, 8.0f) + gain * NoiseTurbulence(p2, 8.0f)) / 2);
                wrong += memcmp(&want, &field[(size_t)i * (n + 1) + j], sizeof want) != 0;
            }
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
    hs.NoiseMode = 0, hs.NoiseRadius = 3.0f;
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_3d");
    ImageRecord* image = CreateHeightfield(8);
    programrun::Pump();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ViewCount, 1);
    const std::string grey = programrun::Pixels(image);
    int seen[256] = {0}, distinct = 0;
    for (size_t i = 0; i < grey.size(); i += 4) distinct += seen[(uint8_t)grey[i]]++ == 0;
    EXPECT_GT(distinct, 40) << "a field of many heights";
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("noisefield.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("capture noisefield.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

TEST_F(TerrainProgramTest, LoadDemMakesTheSourceImage)
{
    DemPath = InFolder("ridge.dem");
    ASSERT_TRUE(WriteDem(DemPath));
    Start("");
    NewImageWidth = 320, NewImageHeight = 240;
    int32_t before = ImageCount;
    SetTimer(nullptr, 0, 50, AnswerDialog);
    SendMessageA(FrameWindow, WM_COMMAND, 40003, 0);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ImageCount, before + 1);
    ImageRecord* dem = ImageList[ImageCount - 1];
    EXPECT_EQ(SourceImage, dem);
    EXPECT_EQ(dem->Width, 1201);
    EXPECT_STREQ(dem->Name, "ridge.dem");
    // The New Image dialog offers the DEM's size.
    EXPECT_EQ(NewImageWidth, 1201);
    EXPECT_EQ(NewImageHeight, dem->Height);
    std::string pixels = programrun::Pixels(dem);
    // The ridge's crest (column 600) is white, its feet black, every row alike.
    EXPECT_EQ((uint8_t)pixels[(size_t)(10 * 1201 + 600) * 4], 255);
    EXPECT_EQ((uint8_t)pixels[(size_t)(1100 * 1201 + 0) * 4], 0);
    EXPECT_EQ((uint8_t)pixels[(size_t)(1100 * 1201 + 300) * 4], (uint8_t)pixels[(size_t)(5 * 1201 + 300) * 4]);
}

}  // namespace
