// The editor's colour models and paths: labels, typed values clamped to their own component's
// range (a hue reaches 360), the library's YIQ, the first name the file dialogs offer and the
// split of a chosen path.
#include <gtest/gtest.h>

#include <string>

#include "paletteeditor/palmodel.h"
#include "paletteeditor/palpath.h"
#include "tests/paletteeditor/palfake.h"

// Runs the colour models and the path helpers through tables of cases: a row holds the input and
// the results expected from it, and the loop under the table calls the functions and compares.
// Typed values are checked as a round trip, from model to RGB and back, so what is compared is
// what the user would see afterwards. The path tests go both ways too, joining a folder, name and
// extension and taking a full path apart.
class PalModelTest : public PalTest {};

TEST_F(PalModelTest, LabelsAndRanges)
{
    // All four components are asked for even when the model has three. The fourth label must then
    // add nothing to the joined string, and the fourth maximum must be 0.
    struct Case {
        int32_t Model;
        const char* Labels;
        int32_t Components;
        int32_t Maximum[4];
    } cases[] = {
        {PALMODEL_RGB, "RGB", 3, {255, 255, 255, 0}},  {PALMODEL_HSV, "HSV", 3, {360, 100, 100, 0}},
        {PALMODEL_HSL, "HSL", 3, {360, 100, 100, 0}},  {PALMODEL_CMYK, "CMYK", 4, {100, 100, 100, 100}},
        {PALMODEL_CMY, "CMY", 3, {100, 100, 100, 0}},  {PALMODEL_YIQ, "YIQ", 3, {100, 100, 100, 0}},
    };
    for (const Case& c : cases) {
        std::string labels;
        for (int k = 0; k < 4; k++) labels += PalModelLabel(c.Model, k);
        EXPECT_EQ(labels, c.Labels);
        EXPECT_EQ(PalModelComponents(c.Model), c.Components);
        for (int k = 0; k < 4; k++) EXPECT_EQ(PalModelMaximum(c.Model, k), c.Maximum[k]) << c.Labels << k;
    }
}

TEST_F(PalModelTest, TypedValuesAreClampedToTheirOwnRangeOnly)
{
    struct Case {
        int32_t Model;
        int32_t In[4];
        int32_t Shown[4];    // the values shown again after the conversion
    } cases[] = {
        {PALMODEL_HSV, {300, 100, 100, 0}, {300, 100, 100, 0}},   // a hue above 255 stays
        {PALMODEL_HSV, {400, 100, 100, 0}, {0, 100, 100, 0}},     // 360 is red again
        {PALMODEL_HSL, {300, 100, 50, 0}, {300, 100, 50, 0}},
        {PALMODEL_HSL, {-5, 100, 50, 0}, {0, 100, 50, 0}},
        {PALMODEL_RGB, {300, -1, 128, 0}, {255, 0, 128, 0}},
        {PALMODEL_CMYK, {150, 0, 0, 0}, {100, 0, 0, 0}},
        {PALMODEL_CMY, {0, 100, 0, 0}, {0, 100, 0, 0}},
        {PALMODEL_YIQ, {100, 50, 50, 0}, {100, 50, 50, 0}},
    };
    for (const Case& c : cases) {
        uint8_t r, g, b;
        PalModelToRgb(c.Model, c.In, &r, &g, &b);
        // Left unset on purpose of the check: PalModelFromRgb has to write all four values, and
        // the fourth is expected to be 0 for a model of three components.
        int32_t shown[4];
        PalModelFromRgb(c.Model, r, g, b, shown);
        for (int k = 0; k < 4; k++) EXPECT_EQ(shown[k], c.Shown[k]) << c.Model << " " << c.In[0] << " k" << k;
    }
    // The clamp alone keeps 360 and does not wrap it. The 0 shown for a typed 400 comes from the
    // trip through RGB: 400 is cut to 360, that is red, and red reads back as hue 0.
    EXPECT_EQ(PalModelClamp(PALMODEL_HSV, 0, 360), 360);
    EXPECT_EQ(PalModelClamp(PALMODEL_HSV, 0, 361), 360);
    EXPECT_EQ(PalModelClamp(PALMODEL_HSV, 1, 101), 100);
    EXPECT_EQ(PalModelClamp(PALMODEL_RGB, 2, 256), 255);
}

TEST_F(PalModelTest, LibraryYiq)
{
    struct Case {
        int32_t R, G, B, Y, I, Q;
    } cases[] = {
        {255, 255, 255, 100, 50, 50}, {0, 0, 0, 0, 50, 50},    {255, 0, 0, 30, 100, 70},
        {0, 255, 0, 59, 26, 0},       {0, 0, 255, 11, 23, 79}, {128, 64, 32, 31, 65, 51},
    };
    for (const Case& c : cases) {
        int32_t y, i, q;
        PalModelRgbToYiq(c.R, c.G, c.B, &y, &i, &q);
        EXPECT_EQ(y, c.Y) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(i, c.I) << c.R << "," << c.G << "," << c.B;
        EXPECT_EQ(q, c.Q) << c.R << "," << c.G << "," << c.B;
    }
}

TEST_F(PalModelTest, FirstNameOfTheDialogs)
{
    // The name is cut at its first dot, space or bracket before the extension goes on. The
    // extension may come with or without its dot, and an empty one adds no dot.
    struct Case {
        const char *Folder, *Name, *Ext, *Expected;
    } cases[] = {
        {"C:\\pals", "sunset.pal", "pal", "C:\\pals\\sunset.pal"},
        {"C:\\pals\\", "sunset", ".act", "C:\\pals\\sunset.act"},
        {"", "sunset.pal", "", "sunset"},
        {"C:\\my pals", "deep sea", "pal", "C:\\my pals\\deep.pal"},     // only the name is cut
        {"C:\\pals", "old[2]", "pa8", "C:\\pals\\old.pa8"},
        {"C:\\pals", "", "", "C:\\pals\\"},
    };
    for (const Case& c : cases) {
        char out[250];
        JoinPalettePath(c.Folder, c.Name, c.Ext, out, sizeof out);
        EXPECT_STREQ(out, c.Expected);
    }
}

TEST_F(PalModelTest, ChosenPathsSplitIntoFolderNameAndExtension)
{
    // A root folder keeps its backslash, because "C:" alone means the drive's current folder. Only
    // a dot in the name counts, and the last one splits it.
    struct Case {
        const char *Path, *Folder, *Name, *Base, *Ext;
    } cases[] = {
        {"C:\\pals\\sunset.pal", "C:\\pals", "sunset.pal", "sunset", "pal"},
        {"C:\\sunset.act", "C:\\", "sunset.act", "sunset", "act"},
        {"C:sunset.pa8", "C:", "sunset.pa8", "sunset", "pa8"},
        {"D:\\a.b\\noext", "D:\\a.b", "noext", "noext", ""},
        {"plain.pal", "", "plain.pal", "plain", "pal"},
        {"C:\\pals\\two.dots.pal", "C:\\pals", "two.dots.pal", "two.dots", "pal"},
    };
    for (const Case& c : cases) {
        char folder[300], name[260], base[260], ext[16], folder2[300];
        SplitPathName(c.Path, folder, sizeof folder, name, sizeof name);
        SplitPathExt(c.Path, folder2, sizeof folder2, base, sizeof base, ext, sizeof ext);
        EXPECT_STREQ(folder, c.Folder) << c.Path;
        EXPECT_STREQ(name, c.Name) << c.Path;
        EXPECT_STREQ(folder2, c.Folder) << c.Path;
        EXPECT_STREQ(base, c.Base) << c.Path;
        EXPECT_STREQ(ext, c.Ext) << c.Path;
    }
}
