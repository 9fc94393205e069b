// Tests of the colour separations: settings clamping and .CSP files, the grey values of the
// layered separations and the layered image they make (forced allocation failures included),
// and the printer plates' ink arithmetic on the quoted mid grey and on under-colour removal.
#include "display/separations.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/text.h"
#include "tests/testutil.h"

// Runs the separation code on one-row images and tables of cases, and compares the results with
// literal numbers. The settings are a global, SeparationSettings, which the fixture resets before
// each test and which the file, menu and printer-plate functions work from; the pixel-level plate
// functions take a settings argument instead. Source hands back a locked image that the test must
// destroy, and temporary settings files are listed in Made for removal. The failure tests compare
// the memory and image-registry counts before and after a call, so whatever a test creates must be
// destroyed before the counts are compared.
typedef std::vector<uint8_t> Bytes;

class SeparationsTest : public QvTest {
protected:
    // The reset comes after the base class is set up, so each test starts from the default
    // settings whatever the test before it left in the global.
    void SetUp() override
    {
        QvTest::SetUp();
        SeparationGlobalsReset();
    }
    void TearDown() override
    {
        // A path may be listed without a file behind it, so the result of remove is ignored.
        for (const std::string& p : Made) remove(p.c_str());
        QvTest::TearDown();
    }
    // Binary mode matters: the value 10 is stored as 0A 00 00 00, and text mode on Windows would
    // put an extra 0D before the 0A. The path is listed even if the file did not open; the caller
    // then sees it in the result of the read.
    std::string Make(const Bytes& bytes)
    {
        std::string path = TempPath(".CSP");
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        Made.push_back(path);
        return path;
    }
    // A locked image of the given pixels (R, G, B, A each), one row.
    ImageRecord* Source(const std::vector<std::vector<uint8_t>>& pixels, int16_t hasAlpha)
    {
        // The image is returned with one lock held, which the callers count on when they expect a
        // LockCount of 1. The name "photo" is the part that reappears in the layer and plate
        // names, and 300 and 2 are there to be found again in the resolution of the results.
        ImageRecord* image = ImageCreate((int32_t)pixels.size(), 1, "source");
        EXPECT_NE(image, nullptr);
        strcpy(image->Name, "photo");
        image->HasAlpha = hasAlpha;
        image->XResNum = 300;
        image->YResDen = 2;
        EXPECT_EQ(ImageLock(image), 0);
        // Copies four bytes per pixel, so each inner vector must hold R, G, B and A.
        for (size_t x = 0; x < pixels.size(); x++) memcpy(ImagePixel(image, (int32_t)x, 0), pixels[x].data(), 4);
        return image;
    }
    std::vector<std::string> Made;
};

// Builds the bytes by shifts, low byte first, so the result does not depend on the byte order of
// the host. The cast to unsigned gives negative values their two's complement bytes: -4 becomes FC
// FF FF FF.
static Bytes Le32(int32_t v)
{
    uint32_t u = (uint32_t)v;
    return {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
}

// The magic goes in without its terminating zero, then four bytes for each value. A full file is
// therefore 8 + 7 * 4 = 36 bytes, and one with three values is 20.
static Bytes Csp(const char* magic, std::vector<int32_t> values)
{
    Bytes bytes(magic, magic + strlen(magic));
    for (int32_t v : values) {
        Bytes le = Le32(v);
        bytes.insert(bytes.end(), le.begin(), le.end());
    }
    return bytes;
}

// Works on its own copy. The input must not be empty, since pop_back on an empty vector is
// undefined.
static Bytes WithoutLastByte(Bytes bytes)
{
    bytes.pop_back();
    return bytes;
}

// The order is that of the values in the file and of the brace initialisers in these tests, so the
// vectors can be compared directly.
static std::vector<int32_t> Values(const SeparationValues& s)
{
    return {s.Ucr, s.Gcr, s.MagentaInkMix, s.YellowInkMix, s.UndercolorThreshold, s.DotGain, s.NegativePlates};
}

TEST_F(SeparationsTest, SettingsClampAndDefaults)
{
    EXPECT_EQ(Values(SeparationSettings), (std::vector<int32_t>{25, 75, 32, 40, 300, 7, 0}));
    // The threshold is held to 200..300, the other amounts to 0..100, and NegativePlates becomes 0
    // or 1: 2 gives 1, -1 gives 0. Changed is 1 as soon as one value had to move, and 0 for values
    // that lie exactly on a limit.
    struct Case {
        SeparationValues In;
        std::vector<int32_t> Out;
        int Changed;
    } cases[] = {
        {{25, 75, 32, 40, 300, 7, 0}, {25, 75, 32, 40, 300, 7, 0}, 0},
        {{0, 100, 0, 100, 200, 100, 1}, {0, 100, 0, 100, 200, 100, 1}, 0},
        {{25, 75, 32, 40, 350, 7, 0}, {25, 75, 32, 40, 300, 7, 0}, 1},
        {{25, 75, 32, 40, 5, 7, 0}, {25, 75, 32, 40, 200, 7, 0}, 1},
        {{-1, 101, -5, 1000, 301, -7, 2}, {0, 100, 0, 100, 300, 0, 1}, 1},
        {{0, 0, 0, 0, 200, 0, -1}, {0, 0, 0, 0, 200, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SeparationSettings = c.In;
        EXPECT_EQ(SeparationSettingsClamp(), c.Changed);
        EXPECT_EQ(Values(SeparationSettings), c.Out);
    }
    // NegativePlates starts at 1 here because the defaults restore the other six values and leave
    // that one as it was.
    SeparationSettings = {1, 2, 3, 4, 250, 6, 1};
    SeparationSettingsDefaults();
    EXPECT_EQ(Values(SeparationSettings), (std::vector<int32_t>{25, 75, 32, 40, 300, 7, 1}));
}

TEST_F(SeparationsTest, CspFileLayoutAndLoading)
{
    SeparationSettings = {1, 2, 3, 4, 250, 6, 1};
    std::string path = TempPath(".CSP");
    // Listed before the write, so the file is removed even if an assertion ends the test early.
    Made.push_back(path);
    ASSERT_EQ(WriteSeparationFile(path.c_str()), 0);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The buffer is larger than the 36 bytes expected, so surplus bytes at the end of the file
    // would show up in the comparison.
    Bytes written(64);
    written.resize(fread(written.data(), 1, written.size(), f));
    fclose(f);
    EXPECT_EQ(written, Csp("LVQVCSEP", {1, 2, 3, 4, 250, 6, 1}));

    // A load replaces the values that are present in full and keeps the rest. With 20 bytes, (20 -
    // 8) / 4 = 3 values are taken; with 15 bytes the second value has only three of its four bytes
    // and is skipped. Both still return 0. A wrong or short magic returns 2 and changes nothing.
    struct Case {
        const char* What;
        Bytes Content;
        int Result;
        std::vector<int32_t> After;   // loaded over {1, 2, 3, 4, 250, 6, 1}
    } cases[] = {
        {"whole file", Csp("LVQVCSEP", {10, 20, 30, 40, 220, 60, 0}), 0, {10, 20, 30, 40, 220, 60, 0}},
        {"20 bytes: three values", Csp("LVQVCSEP", {50, 60, 70}), 0, {50, 60, 70, 4, 250, 6, 1}},
        {"a value cut short", WithoutLastByte(Csp("LVQVCSEP", {50, 60})), 0,
         {50, 2, 3, 4, 250, 6, 1}},
        {"values out of range are clamped", Csp("LVQVCSEP", {-4, 400, 50, 50, 999, 101, 7}), 0,
         {0, 100, 50, 50, 300, 100, 1}},
        {"other magic", Csp("LVQVCSEX", {10, 20, 30, 40, 220, 60, 0}), 2, {1, 2, 3, 4, 250, 6, 1}},
        {"magic in lower case", Csp("lvqvcsep", {10, 20, 30, 40, 220, 60, 0}), 2, {1, 2, 3, 4, 250, 6, 1}},
        {"fewer than 8 bytes", Csp("LVQVCSE", {}), 2, {1, 2, 3, 4, 250, 6, 1}},
    };
    for (const Case& c : cases) {
        // Set again for each case, because a short file leaves part of the earlier settings in
        // place.
        SeparationSettings = {1, 2, 3, 4, 250, 6, 1};
        EXPECT_EQ(ReadSeparationFile(Make(c.Content).c_str()), c.Result) << c.What;
        EXPECT_EQ(Values(SeparationSettings), c.After) << c.What;
    }
    // A file that cannot be opened still clamps.
    SeparationSettings = {1, 2, 3, 4, 500, 6, 1};
    EXPECT_EQ(ReadSeparationFile(TempPath(".missing").c_str()), 1);
    EXPECT_EQ(SeparationSettings.UndercolorThreshold, 300);
}

TEST_F(SeparationsTest, CspWriterNeverLeavesAPartFile)
{
    // The folder does not exist, so the file cannot be created there.
    std::string inMissingFolder = TempPath("-missing") + "/x.CSP";
    EXPECT_NE(WriteSeparationFile(inMissingFolder.c_str()), 0);
    EXPECT_FALSE(FileExists(inMissingFolder.c_str()));
    std::string old = Make(Csp("LVQVCSEP", {9, 9, 9, 9, 209, 9, 0}));
    SeparationSettings = {1, 2, 3, 4, 250, 6, 1};
    ASSERT_EQ(WriteSeparationFile(old.c_str()), 0);
    // Different values are set before reading back, so the match below can only come from the
    // file. The old file's threshold of 209 would likewise show if it had not been replaced.
    SeparationSettings = {0, 0, 0, 0, 200, 0, 0};
    EXPECT_EQ(ReadSeparationFile(old.c_str()), 0);
    EXPECT_EQ(Values(SeparationSettings), (std::vector<int32_t>{1, 2, 3, 4, 250, 6, 1}));
}

TEST_F(SeparationsTest, GreyValuesOfEachSeparation)
{
    // In the CMYK cases the K grey equals the largest of R, G and B: 128 for (128, 64, 0), and 0
    // for black. Pure black goes entirely into K and leaves the other three plates at 255, which
    // is no ink.
    struct Case {
        int Kind;
        uint8_t R, G, B;
        int Count;
        std::vector<uint8_t> Greys;
    } cases[] = {
        {SEPKIND_RGB, 255, 0, 0, 3, {255, 0, 0}},
        {SEPKIND_RGB, 1, 2, 3, 3, {1, 2, 3}},
        {SEPKIND_CMY, 255, 255, 255, 3, {255, 255, 255}},   // 0 percent ink gives 255
        {SEPKIND_CMY, 0, 0, 0, 3, {0, 0, 0}},
        {SEPKIND_CMY, 128, 64, 0, 3, {128, 64, 0}},
        {SEPKIND_CMYK, 128, 64, 0, 4, {255, 192, 128, 128}},
        {SEPKIND_CMYK, 0, 0, 0, 4, {255, 255, 255, 0}},
        {SEPKIND_CMYK, 255, 255, 255, 4, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        uint8_t greys[SEPARATION_MAX_PLATES] = {};
        ASSERT_EQ(SeparationGreys(c.Kind, c.R, c.G, c.B, greys), c.Count);
        EXPECT_EQ(Bytes(greys, greys + c.Count), c.Greys) << c.Kind << " " << (int)c.R << "," << (int)c.G << "," << (int)c.B;
    }
    uint8_t greys[SEPARATION_MAX_PLATES];
    // An unknown kind gives a count of 0, so a caller has no plates to read.
    EXPECT_EQ(SeparationGreys(SEPKIND_COUNT, 1, 2, 3, greys), 0);
}

// Copies the pointers in list order and takes no ownership. The tests rely on that order when they
// match layer k with grey k.
static std::vector<ImageRecord*> LayersOf(const ImageRecord* master)
{
    std::vector<ImageRecord*> layers;
    for (int32_t k = 0; k < ListCount(master->Layers); k++) layers.push_back((ImageRecord*)ListNodeAt(master->Layers, k)->Data);
    return layers;
}

// Layers are made plain images first: destroying a layer or a master then frees nothing else.
static void DestroyLayered(ImageRecord* master)
{
    // The pointers are collected first because freeing the list takes its nodes away. The master's
    // Layers is then cleared so that it does not point at the freed list when the master is
    // destroyed.
    std::vector<ImageRecord*> layers = LayersOf(master);
    for (ImageRecord* layer : layers) {
        layer->IsLayer = 0;
        layer->Master = nullptr;
    }
    ListFree(master->Layers);
    master->Layers = nullptr;
    for (ImageRecord* layer : layers) ImageDestroy(layer);
    ImageDestroy(master);
}

TEST_F(SeparationsTest, LayeredImageOfEachKind)
{
    // The source pixels have alpha 200 and 0 in each case. With HasAlpha 0 those bytes do not
    // count and the layers get 255; with HasAlpha 1 they are copied.
    struct Case {
        int Kind;
        const char* Master;
        std::vector<std::string> Names;
        std::vector<int32_t> Modes;
        int16_t HasAlpha;
        std::vector<uint8_t> Alphas;   // of the two layer pixels
    } cases[] = {
        {SEPKIND_RGB, "RGB_photo", {"R_photo", "G_photo", "B_photo"}, {17, 18, 19}, 0, {255, 255}},
        {SEPKIND_CMY, "CMY_photo", {"C_photo", "M_photo", "Y_photo"}, {55, 56, 57}, 1, {200, 0}},
        {SEPKIND_CMYK, "CMYK_photo", {"C_photo", "M_photo", "Y_photo", "K_photo"}, {55, 56, 57, 58}, 1, {200, 0}},
    };
    for (const Case& c : cases) {
        ImageRecord* source = Source({{255, 0, 0, 200}, {128, 64, 0, 0}}, c.HasAlpha);
        ImageRecord* master = MakeSeparationLayers(source, c.Kind);
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(source->LockCount, 1);   // the caller's lock only
        EXPECT_STREQ(master->Name, c.Master);
        EXPECT_TRUE(master->IsMaster == 1 && master->HasAlpha == 1 && master->LayersChanged == 1);
        EXPECT_TRUE(master->XResNum == 300 && master->YResDen == 2);
        ASSERT_NE(master->Layers, nullptr);
        EXPECT_STREQ(master->Layers->Name, "layerlist");
        std::vector<ImageRecord*> layers = LayersOf(master);
        ASSERT_EQ(layers.size(), c.Names.size());
        for (size_t k = 0; k < layers.size(); k++) {
            ImageRecord* layer = layers[k];
            EXPECT_EQ(layer->Name, c.Names[k]);
            EXPECT_STREQ(layer->MasterName, c.Master);
            EXPECT_TRUE(layer->Master == master && layer->Layers == nullptr);
            EXPECT_TRUE(layer->IsLayer == 1 && layer->LayerNumber == (int16_t)(k + 1) && layer->HasAlpha == 1);
            EXPECT_TRUE(layer->Opacity == 100 && layer->Factor == 100 && layer->Flags == 1u);
            EXPECT_EQ(layer->TransferMode, c.Modes[k]);
            EXPECT_TRUE(layer->XResNum == 300 && layer->YResDen == 2);
            EXPECT_EQ(layer->LockCount, 0);
            // The layers come back unlocked, so each one is locked before its pixels are read.
            ASSERT_EQ(ImageLock(layer), 0);
            for (int32_t x = 0; x < 2; x++) {
                const uint8_t* p = ImagePixel(source, x, 0);
                const uint8_t* q = ImagePixel(layer, x, 0);
                uint8_t greys[SEPARATION_MAX_PLATES];
                // The expected greys come from the function under test elsewhere;
                // GreyValuesOfEachSeparation pins its numbers, and this loop checks that they
                // reach the right layer and pixel.
                SeparationGreys(c.Kind, p[0], p[1], p[2], greys);
                EXPECT_TRUE(q[0] == greys[k] && q[1] == greys[k] && q[2] == greys[k]) << c.Master << " " << k;
                EXPECT_EQ(q[3], c.Alphas[x]) << c.Master << " " << k;
            }
            ImageUnlock(layer);
        }
        DestroyLayered(master);
        ImageDestroy(source);
    }
}

TEST_F(SeparationsTest, FailuresLeaveNothingBehind)
{
    ImageRecord* source = Source({{1, 2, 3, 255}}, 0);
    // The counts are taken with the source already made, so it belongs to the baseline and must
    // stay alive through the loop.
    int32_t places = MemPlacesInUse;
    int32_t images = ImageRegistryCount;
    bool madeOne = false;
    // Each round lets the forced failure strike later, from n = 0 until a call succeeds, so that
    // the cleanup is tried from successive points of the work. The bound of 40 only stops the
    // loop; if no call succeeds by then, the madeOne check below fails.
    for (int32_t n = 0; n < 40 && !madeOne; n++) {
        MemFailAfter = n;
        ImageRecord* master = MakeSeparationLayers(source, SEPKIND_CMYK);
        // -1 turns the forced failure off before anything else allocates.
        MemFailAfter = -1;
        if (master) {
            madeOne = true;
            DestroyLayered(master);
        }
        EXPECT_EQ(MemPlacesInUse, places) << n;
        EXPECT_EQ(ImageRegistryCount, images) << n;
        EXPECT_EQ(source->LockCount, 1) << n;
    }
    EXPECT_TRUE(madeOne);
    EXPECT_EQ(MakeSeparationLayers(nullptr, SEPKIND_RGB), nullptr);
    EXPECT_EQ(MakeSeparationLayers(source, SEPKIND_COUNT), nullptr);

    // The menu command either shows the whole set or leaves nothing behind.
    SeparateToCmykLayers(source);
    // The 5 is the master plus its four CMYK layers. Either outcome is accepted, but a partial set
    // is not.
    EXPECT_TRUE(ImageRegistryCount == images || ImageRegistryCount == images + 5);
    SeparateToRgbLayers(nullptr);
    ImageDestroy(source);
}

TEST_F(SeparationsTest, PlateInkArithmetic)
{
    // The yellow mix works on the magenta that is left, not on the original ink. For mid grey the
    // GCR leaves 127 - 95 = 32; 32 percent of 32 takes 10, so magenta is 22; 40 percent of 22
    // takes 8, so yellow is 24. Without black the same steps start at 127: 127 - 40 = 87, and 127
    // - 34 = 93. Positive plates are 255 minus the ink, so 32 becomes 223. Full dot gain lowers an
    // ink of 128 to 0 and one of 64 to 32.
    struct Case {
        const char* What;
        SeparationValues Settings;
        int WithBlack;
        uint8_t R, G, B;
        std::vector<uint8_t> Plates;
    } cases[] = {
        // c = m = y = 127; GCR moves 95 into k; the mixes take 10 from magenta, 8 from yellow;
        // positive plates of the dot-gained 32, 22, 24 and 95.
        {"mid grey, defaults", {25, 75, 32, 40, 300, 7, 0}, 1, 128, 128, 128, {224, 234, 232, 165}},
        {"mid grey, no dot gain, negative", {25, 75, 32, 40, 300, 0, 1}, 1, 128, 128, 128, {32, 22, 24, 95}},
        {"mid grey, no dot gain, positive", {25, 75, 32, 40, 300, 0, 0}, 1, 128, 128, 128, {223, 233, 231, 160}},
        {"mid grey without black", {25, 75, 32, 40, 300, 0, 1}, 0, 128, 128, 128, {127, 87, 93}},
        // e = 765 - 512 = 253; u = 84 + 85 = 169; k = 169; the mixes then act on 86.
        {"black, UCR only", {100, 0, 32, 40, 200, 0, 1}, 1, 0, 0, 0, {86, 59, 63, 169}},
        {"black, no corrections", {0, 0, 0, 0, 300, 0, 1}, 1, 0, 0, 0, {255, 255, 255, 0}},
        {"white", {25, 75, 32, 40, 300, 0, 1}, 1, 255, 255, 255, {0, 0, 0, 0}},
        {"full dot gain at 128", {0, 0, 0, 0, 300, 100, 1}, 0, 127, 191, 255, {0, 32, 0}},
        {"out-of-range settings are clamped", {0, 0, 0, 0, 300, 500, 1}, 0, 127, 191, 255, {0, 32, 0}},
    };
    for (const Case& c : cases) {
        PlateTables tables;
        PlateTablesBuild(&tables, &c.Settings);
        uint8_t plates[SEPARATION_MAX_PLATES] = {};
        PlatePixel(&tables, c.WithBlack, c.R, c.G, c.B, plates);
        // Compares as many plates as the case lists, which is three where no black is made.
        EXPECT_EQ(Bytes(plates, plates + c.Plates.size()), c.Plates) << c.What;
    }
    SeparationValues defaults = {25, 75, 32, 40, 300, 7, 0};
    PlateTables tables;
    PlateTablesBuild(&tables, &defaults);
    // The limit is the percentage of 256: 300 gives 768 and 200 gives 512. Three full inks add up
    // to 3 * 255 = 765, so their sum passes the limit of 512 but cannot reach 768.
    EXPECT_EQ(tables.Limit, 768);
    SeparationValues low = {25, 75, 32, 40, 200, 7, 0};
    PlateTablesBuild(&tables, &low);
    EXPECT_EQ(tables.Limit, 512);
}

TEST_F(SeparationsTest, PlatesOfAnImage)
{
    // The alpha of 17 is there to show that the plates do not take it over: their pixels are
    // expected to be opaque at 255.
    ImageRecord* source = Source({{128, 128, 128, 17}, {0, 0, 0, 0}}, 1);
    std::vector<ImageRecord*> plates;
    for (int k = 0; k < 4; k++) {
        plates.push_back(ImageCreate(2, 1, "plate"));
        ASSERT_EQ(ImageLock(plates.back()), 0);
    }
    SeparationValues settings = {25, 75, 32, 40, 300, 7, 0};
    ASSERT_EQ(SeparatePlatePixels(source, plates.data(), 1, &settings), 0);
    const uint8_t expected[4] = {224, 234, 232, 165};
    for (int k = 0; k < 4; k++) {
        const uint8_t* q = ImagePixel(plates[k], 0, 0);
        EXPECT_TRUE(q[0] == expected[k] && q[1] == expected[k] && q[2] == expected[k] && q[3] == 255) << k;
    }
    ImageRecord* small = ImageCreate(1, 1, "plate");
    ASSERT_EQ(ImageLock(small), 0);
    // The undersized plate is the third, so it is among the plates used even by the three-plate
    // calls below. Both must refuse the set with 1. The array only borrows the plates, which are
    // destroyed through their own variables.
    ImageRecord* mixed[4] = {plates[0], plates[1], small, plates[3]};
    EXPECT_EQ(SeparatePlatePixels(source, mixed, 0, &settings), 1);
    EXPECT_EQ(SeparatePixels(source, mixed, SEPKIND_RGB), 1);
    ImageDestroy(small);
    for (ImageRecord* p : plates) ImageDestroy(p);
    ImageDestroy(source);
}

TEST_F(SeparationsTest, PrinterPlatesAreNamedGreyAndLeaveNothingOnFailure)
{
    ImageRecord* source = Source({{128, 128, 128, 17}, {0, 0, 0, 0}}, 1);
    // MakePrinterPlates is given an unlocked source here, unlike MakeSeparationLayers above, and
    // must leave its LockCount at 0 on success and on failure.
    ImageUnlock(source);
    // MakePrinterPlates has no settings argument, so the global is set to the values behind the
    // expected greys.
    SeparationSettings = {25, 75, 32, 40, 300, 7, 0};
    const char* names[4] = {"C_photo", "M_photo", "Y_photo", "K_photo"};
    const uint8_t expected[4] = {224, 234, 232, 165};
    for (int withBlack = 0; withBlack <= 1; withBlack++) {
        ImageRecord* plates[SEPARATION_MAX_PLATES];
        // The result is the number of plates made, 3 or 4. They belong to the caller, come back
        // unlocked, and have HasAlpha 0 although the source has 1.
        ASSERT_EQ(MakePrinterPlates(source, withBlack, plates), 3 + withBlack);
        if (!withBlack) {
            EXPECT_EQ(plates[3], nullptr);
        }
        for (int k = 0; k < 3 + withBlack; k++) {
            EXPECT_STREQ(plates[k]->Name, names[k]);
            EXPECT_EQ(plates[k]->HasAlpha, 0);
            EXPECT_EQ(plates[k]->LockCount, 0);
            ASSERT_EQ(ImageLock(plates[k]), 0);
            const uint8_t* q = ImagePixel(plates[k], 0, 0);
            // Without black the grey stays in the three inks, so only the 4-plate set is quoted.
            if (withBlack) {
                EXPECT_TRUE(q[0] == expected[k] && q[1] == q[0] && q[2] == q[0] && q[3] == 255) << k;
            }
            ImageDestroy(plates[k]);
        }
    }
    EXPECT_EQ(source->LockCount, 0);

    int32_t places = MemPlacesInUse;
    int32_t images = ImageRegistryCount;
    bool madeOne = false;
    for (int32_t n = 0; n < 30 && !madeOne; n++) {
        // Left uninitialised on purpose of the check below: after a failure the four entries must
        // read null, and only the call can have set them.
        ImageRecord* plates[SEPARATION_MAX_PLATES];
        MemFailAfter = n;
        int32_t made = MakePrinterPlates(source, 1, plates);
        MemFailAfter = -1;
        if (made) {
            madeOne = true;
            // The plates are destroyed before the counts are compared, so a successful round must
            // also return to the baseline.
            for (int k = 0; k < made; k++) ImageDestroy(plates[k]);
        } else {
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(plates[k], nullptr) << n;
            }
        }
        EXPECT_EQ(MemPlacesInUse, places) << n;
        EXPECT_EQ(ImageRegistryCount, images) << n;
        EXPECT_EQ(source->LockCount, 0) << n;
    }
    EXPECT_TRUE(madeOne);
    ImageRecord* none[SEPARATION_MAX_PLATES];
    EXPECT_EQ(MakePrinterPlates(nullptr, 1, none), 0);
    ImageDestroy(source);
}
