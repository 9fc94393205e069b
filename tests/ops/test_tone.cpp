// The tone dialogs' tables and their application: Contrast and Brightness, Levels (with a
// Dark Level above the Light Level held at 255 instead of wrapping), Windowing with and
// without "Suppress", a table applied to a rectangle from the unadjusted copy, the preview's
// pan limits and the scroll steps of the value bars.
#include <cstring>
#include <vector>

#include "ops/colour/tone.h"
#include "ops/operationsettings.h"
#include "tests/testutil.h"

namespace {

class ToneTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ContrastBrightnessDefaults();
        LevelsDefaults();
        WindowingDefaults();
        WindowCWhite = 0;
    }
    uint8_t Table[256];
};

struct Point {
    int In, Out;
};

void ExpectPoints(const uint8_t* table, std::initializer_list<Point> points, int line)
{
    for (const Point& p : points) EXPECT_EQ(table[p.In], p.Out) << "entry " << p.In << " (case at line " << line << ")";
}

TEST_F(ToneTest, ContrastAndBrightness)
{
    struct Case {
        int32_t Brightness, Contrast;
        std::initializer_list<Point> Points;
        int Line;
    } const cases[] = {
        {100, 100, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}, __LINE__},   // identity
        {200, 100, {{0, 255}, {128, 255}, {255, 255}}, __LINE__},                   // +255: all white
        {0, 100, {{0, 0}, {254, 0}, {255, 0}}, __LINE__},                           // -255: all black
        {100, 0, {{0, 128}, {77, 128}, {255, 128}}, __LINE__},                      // flat grey
        {100, 200, {{0, 0}, {64, 0}, {100, 72}, {128, 128}, {191, 254}, {192, 255}}, __LINE__},
        {150, 100, {{0, 127}, {100, 227}, {128, 255}}, __LINE__},
    };
    for (const Case& c : cases) {
        ToneBrightness = c.Brightness;
        ToneContrast = c.Contrast;
        ContrastBrightnessTable(Table);
        ExpectPoints(Table, c.Points, c.Line);
    }
}

TEST_F(ToneTest, LevelsDefaultsDarkenMostValuesByOne)
{
    LevelsTable(Table);
    ExpectPoints(Table, {{0, 0}, {64, 63}, {128, 127}, {255, 255}}, __LINE__);
}

TEST_F(ToneTest, LevelsInputRangeMidtonesAndOutputRange)
{
    struct Case {
        int32_t Darks, Mid, Lights, DarkLevel, LightLevel;
        std::initializer_list<Point> Points;
        int Line;
    } const cases[] = {
        // Values outside Darks..Lights take the ends.
        {50, 128, 200, 0, 255, {{0, 0}, {50, 0}, {200, 255}, {255, 255}}, __LINE__},
        // The output range 100..200.
        {0, 128, 255, 100, 200, {{0, 100}, {255, 200}}, __LINE__},
        // Midtones at the ends are moved off them.
        {0, 0, 255, 0, 255, {{0, 0}, {255, 255}}, __LINE__},
        {0, 255, 255, 0, 255, {{0, 0}, {255, 255}}, __LINE__},
        // Darks equal to Lights: a step.
        {100, 128, 100, 0, 255, {{0, 0}, {99, 0}, {100, 0}, {101, 0}}, __LINE__},
        // A Dark Level above the Light Level keeps going upward from it and stops at 255.
        {0, 128, 255, 200, 50, {{0, 200}, {100, 255}, {254, 255}, {255, 255}}, __LINE__},
    };
    for (const Case& c : cases) {
        LevelsDarks = c.Darks, LevelsMidtones = c.Mid, LevelsLights = c.Lights;
        LevelsDarkLevel = c.DarkLevel, LevelsLightLevel = c.LightLevel;
        LevelsTable(Table);
        ExpectPoints(Table, c.Points, c.Line);
    }
}

TEST_F(ToneTest, LevelsTablesNeverWrapOverTheWholeSettingsGrid)
{
    // Over a grid of every setting, the table is non-decreasing: a value past 255 that
    // wrapped to its low byte would show as a fall.
    for (int32_t darks = 0; darks <= 255; darks += 51)
        for (int32_t lights = darks; lights <= 255; lights += 51)
            for (int32_t mid = 0; mid <= 255; mid += 85)
                for (int32_t dark = 0; dark <= 255; dark += 51)
                    for (int32_t light = 0; light <= 255; light += 51) {
                        LevelsDarks = darks, LevelsLights = lights, LevelsMidtones = mid;
                        LevelsDarkLevel = dark, LevelsLightLevel = light;
                        LevelsTable(Table);
                        for (int v = 1; v < 256; v++)
                            ASSERT_GE(Table[v], Table[v - 1]) << darks << " " << mid << " " << lights << " " << dark
                                                              << " " << light << " at " << v;
                    }
}

TEST_F(ToneTest, WindowingWithAndWithoutSuppress)
{
    WindowLevel = 100;
    WindowWidth = 50;
    WindowingTable(Table);
    ExpectPoints(Table, {{0, 0}, {99, 0}, {100, 0}, {125, 125}, {150, 250}, {151, 255}, {255, 255}}, __LINE__);
    WindowCWhite = 1;
    WindowingTable(Table);
    ExpectPoints(Table, {{99, 0}, {150, 250}, {151, 0}, {255, 0}}, __LINE__);
    WindowCWhite = 0;
    WindowingDefaults();
    WindowingTable(Table);
    ExpectPoints(Table, {{0, 0}, {1, 0}, {2, 1}, {255, 254}}, __LINE__);
    WindowLevel = 255;
    WindowWidth = 255;
    WindowingTable(Table);
    ExpectPoints(Table, {{254, 0}, {255, 0}}, __LINE__);
}

TEST_F(ToneTest, TableAppliesToTheRectangleFromTheCopyAndKeepsAlpha)
{
    const int32_t w = 5, h = 4;
    std::vector<uint8_t> source(w * h * 4), target(w * h * 4, 0xEE);
    for (size_t i = 0; i < source.size(); i++) source[i] = (uint8_t)(i * 7);
    uint8_t table[256];
    for (int v = 0; v < 256; v++) table[v] = (uint8_t)(255 - v);
    ToneApplyPixels(target.data(), source.data(), w, 1, 1, 4, 3, table);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* t = &target[(y * w + x) * 4];
            const uint8_t* s = &source[(y * w + x) * 4];
            bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            for (int c = 0; c < 3; c++) EXPECT_EQ(t[c], inside ? 255 - s[c] : 0xEE) << x << "," << y << " c" << c;
            EXPECT_EQ(t[3], 0xEE) << "alpha is never touched";
        }
}

TEST_F(ToneTest, PanStaysInsideTheImage)
{
    EXPECT_EQ(TonePanClamp(0, 500, 100, 300), 0);   // narrower than the preview
    EXPECT_EQ(TonePanClamp(10, -50, 1000, 300), 0);
    EXPECT_EQ(TonePanClamp(600, 200, 1000, 300), 700);
    EXPECT_EQ(TonePanClamp(100, 25, 1000, 300), 125);
    EXPECT_EQ(TonePanClamp(INT32_MAX, INT32_MAX, INT32_MAX, 0), INT32_MAX);
}

TEST_F(ToneTest, ScrollCodesStepAndClamp)
{
    struct Case {
        int32_t Start, Code, Thumb, Page, Result, Set;
    } const cases[] = {
        {100, 0, 0, 10, 99, 1}, {100, 1, 0, 10, 101, 1}, {100, 2, 0, 10, 90, 1},  {100, 3, 0, 25, 125, 1},
        {5, 2, 0, 10, 0, 1},    {195, 3, 0, 10, 200, 1}, {100, 4, 37, 10, 37, 1}, {100, 5, 250, 10, 200, 1},
        {100, 8, 0, 10, 100, 0},   // end scroll sets nothing
    };
    for (const Case& c : cases) {
        int32_t v = c.Start;
        EXPECT_EQ(ToneScrollValue(&v, c.Code, c.Thumb, 0, 200, c.Page), c.Set) << c.Code;
        EXPECT_EQ(v, c.Result) << c.Start << " code " << c.Code;
    }
}

}  // namespace
