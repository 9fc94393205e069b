// The 73 layer transfer modes: every mode over a row of edge pixels at two settings and over
// a sweep of pixel pairs against a model of its description, the values the descriptions
// quote, the mix, the two list orders, and the clamps that keep Opacity and Factor inside the
// blend tables.
#include "layers/layermodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/blend.h"
#include "core/image.h"
#include "core/numeric.h"
#include "tests/layers/layermodemodel.h"
#include "tests/testutil.h"

// Runs the blend functions of LayerModeRows, which are indexed by mode id and rewrite a row of
// RGBA bytes in place, and checks them against recorded hex, the reference in layermodel::Row and
// single quoted values. RunRow gathers the settings, the random seed and the call. The remaining
// tests cover LayerMix, the two orders of the mode list and the clamping of a layer's settings.
// The blend tables and the LayerModeTable pointer are globals, so the fixture sets them up before
// each test and puts them back after it.
class LayerModeTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        // Reset before the build, so that tables left by something earlier play no part.
        BlendTablesReset();
        // A failed build ends SetUp here. GoogleTest then skips the test body but still calls
        // TearDown.
        ASSERT_EQ(BlendTablesBuild(), 0);
        LayerModeTableReset();
    }
    void TearDown() override
    {
        BlendTablesFree();
        // Tests below point LayerModeTable at another order, and that choice must not last beyond
        // the test.
        LayerModeTableReset();
        QvTest::TearDown();
    }
};

// Destination and layer pixels: opaque over opaque at the channel extremes, half alpha over
// opaque, opaque over the fresh master's transparent white, a transparent layer pixel, a
// coverage of 1 over a partly transparent destination, equal greys, a busy colour pair.
static const uint8_t FixtureDest[7][4] = {{0, 128, 255, 255}, {200, 10, 255, 255}, {255, 255, 255, 0},
                                          {50, 100, 150, 255}, {30, 60, 90, 100},   {128, 128, 128, 255},
                                          {250, 40, 120, 255}};
// Pairs with FixtureDest by index, so a pixel added to one needs its partner in the other, and a
// further eight hex digits in each recorded row. The fourth pixel has alpha 0: Normal leaves the
// 326496ff under it as it is.
static const uint8_t FixtureLayer[7][4] = {{255, 64, 0, 255},  {201, 255, 0, 128},  {10, 128, 250, 255},
                                           {0, 0, 0, 0},       {90, 60, 30, 1},     {128, 128, 128, 255},
                                           {40, 250, 200, 200}};

static std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string text;
    // Two digits and the terminator. The digits are lowercase and unseparated, as in the recorded
    // strings, because the comparison is by text.
    char pair[3];
    for (size_t i = 0; i < count; i++) {
        snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// One row through a mode, the generator seeded as the compositor seeds it for each layer.
static std::string RunRow(int32_t mode, int32_t opacity, int32_t factor, const uint8_t* dest, const uint8_t* layer,
                          int32_t count)
{
    // Room for seven pixels, the length of the fixture; count must not exceed that.
    uint8_t out[7 * 4];
    // The row functions write over their destination, so they get a copy and the fixture stays
    // intact for the next mode.
    memcpy(out, dest, (size_t)count * 4);
    LayerPixelContext c = {opacity, factor};
    // Dissolve draws random numbers. A fixed seed before each row makes its result independent of
    // the rows that ran earlier.
    RandomSeed(1);
    // A mode with a null entry leaves the destination as it came.
    if (LayerModeRows[mode]) LayerModeRows[mode](out, layer, count, &c);
    return Hex(out, (size_t)count * 4);
}

TEST_F(LayerModeTest, EveryModeOverTheEdgePixelFixture)
{
    // Two recorded pixels of mode 0 show how to read the strings. At opacity 100 the second
    // pixel's share is its alpha 128: green 10 goes towards 255 by 128 * 245 / 255 to 132 (84),
    // and blue 255 towards 0 to 127 (7f). At opacity 50 the share is 64, which gives 71 (47) and
    // 191 (bf).
    struct Case {
        // The second setting halves the opacity and raises the factor to 2.5. In mode 6, which
        // replaces the alpha, 128 becomes 64 and then 160 (a0), 200 becomes 250 (fa), and 255 goes
        // past the end and stops at ff. Alpha 1 is already 0 after the halving, and the factor
        // cannot bring it back.
        int32_t Mode, Opacity, Factor;
        // Results are floored, so even a faint pixel can lower a channel: in the fifth pixel,
        // alpha 1 in mode 0 takes blue from 90 to 89 (59) but leaves red at 30, although red
        // should move up towards 90 by the same share.
        const char* Expected;   // the seven pixels R, G, B, A in hex
    } cases[] = {
        { 0, 100, 100, "ff4000ffc8847fff0a80faff326496ff1e3c5964808080ff55ccb6ff"},
        { 1, 100, 100, "ffc0ffffe384ffffffffff00326496ff1e3c5a64fffffffffdd0e1ff"},
        { 2, 100, 100, "804180ffda2adfff8affff00326496ff1e3c5a64818181ffc473a4ff"},
        { 3, 100, 100, "002000ffb2097fff097ff900326496ff1d3b5964404040ff542763ff"},
        { 4, 100, 100, "0040ffff6304fffff57f0500326496ff1d3b5964000000ffda0819ff"},
        { 5, 100, 100, "ff40ffff647ffffff57f0500326496ff1e3b5964000000ffdaad58ff"},
        { 6, 100, 100, "0080ffffc80aff80ffffff00326496001e3c5a01808080fffa2878c8"},
        { 7, 100, 100, "ff9fffffd247ffffffffff00326496ff1e3c5a64bfbfbffffaa9b8ff"},
        { 8, 100, 100, "004000ffc80a7fff0a80fa00326496ff1e3c5964808080ff552878ff"},
        { 9, 100, 100, "ff3f00ffc88481ffffffff00326496ff1e3b59647f8080ff52cbb2ff"},
        {10, 100, 100, "ff3f00ffc88481ffffffff00326496ff1e3b59647f8080ff52cbb2ff"},
        {11, 100, 100, "001e3fffc50affff7f7f7f00326496ff1d3b59647f7f7ffff92677ff"},
        {12, 100, 100, "fe1f00ff797f7fff00000000326496ff1e3b59643f3f3fff35ad6cff"},
        {13, 100, 100, "7f2000ff8a367fff00000000326496ff1e3b59643f3f3fff446362ff"},
        {14, 100, 100, "7e1f00ffa0527fff097ff900326496ff1d3b5964404040ff46706dff"},
        {15, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5afe80808000fa287837"},
        {16, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a64808080fffa2878ff"},
        {17, 100, 100, "ff80ffffc80affff0affffff326496ff1e3c5a64808080ff552878ff"},
        {18, 100, 100, "0040ffffc884ffffff80ffff326496ff1e3c5a64808080fffacc78ff"},
        {19, 100, 100, "008000ffc80a7ffffffffaff326496ff1e3c5964808080fffa28b6ff"},
        {20, 100, 100, "ffffffffe384fffffafafa00326496ff1e3c5a64808080fffaccddff"},
        {21, 100, 100, "ffa0ffffde84ffffffffff00326496ff1e3c5a64c0c0c0fffacdcbff"},
        {22, 100, 100, "0041ffffd80fffffffffff00326496ff1d3b5964818181fff745adff"},
        {23, 100, 100, "ff4000ffd8847fff14ffff00326496ff1d3b5964818181ff73cab4ff"},
        {24, 100, 100, "ff3f00ffc88484fff9f9f900326496ff1e3b59643f3f3fff6dc7b5ff"},
        {25, 100, 100, "ff4000ffc8847fff0a80fa00326496ff1e3c5a64808080fffa2878ff"},
        {26, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a64808080ff55ccb6ff"},
        {27, 100, 100, "00407fffe30fffffffffff00326496ff1d3b5964808080fffd45d2ff"},
        {28, 100, 100, "4080bfffe304ffffffffff00326496ff1e3c5a64808080fffd0872ff"},
        {29, 100, 100, "00ff23ffe30a7fffffffff00326496ff1d3c59647f7f7ffff92619ff"},
        {30, 100, 100, "7fbfffffc404ffffffffff00326496ff1e3c59647f7f7ffff90865ff"},
        {31, 100, 100, "ff80ffffc884ffffffffff00326496ff1e3c5a64808080fffaccb6ff"},
        {32, 100, 100, "0080ff72c80affe9ffffff00326496ff1e3c5a6480808080fa2878c5"},
        {33, 100, 100, "0080ff8dc80aff96ffffff00326496ff1e3c5a648080807ffa287872"},
        {34, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5a63808080fffa287837"},
        {35, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a6480808000fa2878ff"},
        {36, 100, 100, "0080fff4c80affc4ffffff00326496ff1e3c5a64808080fffa2878c8"},
        {37, 100, 100, "0080ff0bc80affb9ffffff00326496ff1e3c5a6380808000fa28786d"},
        {38, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5a63808080fffa287837"},
        {39, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a6480808000fa2878ff"},
        {40, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5a64808080fffa287837"},
        {41, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a6480808000fa2878ff"},
        {42, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5a63808080fffa287837"},
        {43, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a6480808000fa2878ff"},
        {44, 100, 100, "0080ff3cc80aff94ffffff00326496ff1e3c5a63808080fffa287877"},
        {45, 100, 100, "0080ffc3c80affe9ffffff00326496ff1e3c5a6480808000fa2878be"},
        {46, 100, 100, "0080ff00c80aff7fffffff00326496ff1e3c5a63808080fffa287837"},
        {47, 100, 100, "0080ffffc80affffffffff00326496ff1e3c5a6480808000fa2878ff"},
        {48, 100, 100, "0080ff3cc80aff94ffffff00326496ff1e3c5a63808080fffa287877"},
        {49, 100, 100, "0080ffc3c80affe9ffffff00326496ff1e3c5a6480808000fa2878be"},
        {50, 100, 100, "000000ff63047fff0a0a0a00326496ff1e3b5964808080ff552839ff"},
        {51, 100, 100, "0080ffffc507ffffffffff00326496ff1e3b59647f8080fff92474ff"},
        {52, 100, 100, "816080ffd048bfff8affff00326496ff1d3b5964818181ffb67996ff"},
        {53, 100, 100, "ff4000ffc80affff0a80faff326496ff1e3c5a65808080ff28fac8ff"},
        {54, 100, 100, "ff4000ffc80affff0a80fa00326496ff1e3c5a64808080ff55ccb6ff"},
        {55, 100, 100, "0080ffff870affffbdffffff326496ff1d3c5a64018080ffe22878ff"},
        {56, 100, 100, "0000ffffc804ffffff82ffff326496ff1e3b5a64800180fffa0878ff"},
        {57, 100, 100, "00809fffc80af1ffffff45ff326496ff1e3c5964808001fffa2821ff"},
        {58, 100, 100, "00006aff9404cbff818181ff326496ff1d3b5964010101ffb1082fff"},
        {59, 100, 100, "000000ffc80a7fff0a80fa00326496ff1d3c5964808080ff552852ff"},
        {60, 100, 100, "ffc0ffffc884ffffffffff00326496ff1e3c5a64808080fffaccdcff"},
        {61, 100, 100, "ffc0ffff647ffffff57f0500326496ff1e3b5964000000ffdaada3ff"},
        {62, 100, 100, "ffffffff7f7ffffff57f0500326496ff1f3d5b647f7f7fffdeb1a9ff"},
        {63, 100, 100, "003f00ff7e047fff00000000326496ff1f3d5a647f7f7fff390c1fff"},
        {64, 100, 100, "003f00ffe30a7fff0a80fa00326496ff1f3d5a64ffffffff592b57ff"},
        {65, 100, 100, "00407fffe384ffff808080ff326496ff1e3b59647f8080fffdc7ddff"},
        {66, 100, 100, "ff7fffff8d7ffffff57f0500326496ff1e3c5a647e7e7effdbae80ff"},
        {67, 100, 100, "ff3f00ffc88481ffffffff00326496ff1e3b59647f8080ff52cbb2ff"},
        {68, 100, 100, "00c0ffffe384ffffffffff00326496ff1e3c5a64fffffffffdd0e1ff"},
        {69, 100, 100, "00ffffffe20affffffffff00326496ff1e3d5b64fefefefffd2891ff"},
        {70, 100, 100, "0080ffffc80affff0a80faff326496ff1e3c5964808080fffa2878ff"},
        {71, 100, 100, "00a0ffffe30fffffffffff00326496ff1e3c5a64c0c0c0fffd46c1ff"},
        {72, 100, 100, "000000ffac0a7fff0a80fa00326496ff1d3b5964010101ff51244cff"},
        { 0,  50, 250, "7e6080ffc847bfff0a80fa7f326496ff1e3c5a64808080ffa77a97ff"},
        { 1,  50, 250, "7ebfffffd547ffffffffff00326496ff1e3c5a64bfbfbffffb7cacff"},
        { 2,  50, 250, "4f59b0ffd31eebff6effff00326496ff1e3c5a64808080ffd85793ff"},
        { 3,  50, 250, "005080ffbd09bfff097ff900326496ff1e3c5a64606060ffa7276dff"},
        { 4,  50, 250, "008fffff9507ffffffff0c00326496ff1e3c5a64404040fffb1848ff"},
        { 5,  50, 250, "7e8fffff9647ffffffff0c00326496ff1e3c5a64404040fffb7c97ff"},
        { 6,  50, 250, "0080ffffc80affa0ffffff00326496001e3c5a00808080fffa2878fa"},
        { 7,  50, 250, "3f87ffffca19ffffffffff00326496ff1e3c5a648f8f8ffffa4888ff"},
        { 8,  50, 250, "006080ffc80abfff0a80fa00326496ff1e3c5a64808080ffa72878ff"},
        { 9,  50, 250, "7e5f80ffc847c0ffffffff00326496ff1e3c5a647f8080ffa67995ff"},
        {10,  50, 250, "7e5f80ffc847c0ffffffff00326496ff1e3c5a647f8080ffa67995ff"},
        {11,  50, 250, "004f9fffc60affff7f7f7f00326496ff1e3c5a647f7f7ffff92777ff"},
        {12,  50, 250, "7e4f80ffa044bfff01010100326496ff1e3c5a645f5f5fff976a72ff"},
        {13,  50, 250, "3f5080ffa920bfff01010100326496ff1e3c5a645f5f5fff9f456dff"},
        {14,  50, 250, "3e4f80ffb42ebfff097ff900326496ff1e3c5a64606060ffa04c72ff"},
        {15,  50, 250, "0080ff00c80aff9dffffff00326496ff1e3c5aff80808000fa287843"},
        {16,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a64808080fffa2878ff"},
        {17,  50, 250, "7e80ffffc80affff0affff7f326496ff1e3c5a64808080ffa72878ff"},
        {18,  50, 250, "0060ffffc847ffffff80ff7f326496ff1e3c5a64808080fffa7a78ff"},
        {19,  50, 250, "008080ffc80abffffffffa7f326496ff1e3c5a64808080fffa2897ff"},
        {20,  50, 250, "7ebfffffd547fffffafafa00326496ff1e3c5a64808080fffa7aaaff"},
        {21,  50, 250, "7e8fffffd347ffffffffff00326496ff1e3c5a649f9f9ffffa7aa1ff"},
        {22,  50, 250, "0060ffffd00cffffffffff00326496ff1e3c5a64808080fff83692ff"},
        {23,  50, 250, "7e6080ffd047bfff14ffff00326496ff1e3c5a64808080ffb67996ff"},
        {24,  50, 250, "7e5f80ffc847c1fff9f9f900326496ff1e3c5a645f5f5fffb37796ff"},
        {25,  50, 250, "7e6080ffc847bfff0a80fa00326496ff1e3c5a64808080fffa2878ff"},
        {26,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a64808080ffa77a97ff"},
        {27,  50, 250, "004080ffd510ffffffffff00326496ff1e3c5a64808080fffb4dacff"},
        {28,  50, 250, "0080ffffd507ffffffffff00326496ff1e3c5a64808080fffb186bff"},
        {29,  50, 250, "00bf91ffd50abfffffffff00326496ff1e3c5a647f7f7ffff92748ff"},
        {30,  50, 250, "0080ffffc607ffffffffff00326496ff1e3c5a647f7f7ffff9186eff"},
        {31,  50, 250, "7e80ffffc847ffffffffff00326496ff1e3c5a64808080fffa7a97ff"},
        {32,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a64808080fffa2878ff"},
        {33,  50, 250, "0080ffffc80affdcffffff00326496ff1e3c5a64808080fffa2878e4"},
        {34,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {35,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {36,  50, 250, "0080fff1c80affbfffffff00326496ff1e3c5a64808080fffa2878ba"},
        {37,  50, 250, "0080ff8dc80affffffffff00326496ff1e3c5a6480808080fa2878df"},
        {38,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {39,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {40,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {41,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {42,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {43,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {44,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {45,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {46,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {47,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {48,  50, 250, "0080ff80c80affbfffffff00326496ff1e3c5a64808080fffa28789b"},
        {49,  50, 250, "0080ffffc80affffffffff00326496ff1e3c5a6480808080fa2878ff"},
        {50,  50, 250, "004080ff9507bfff0a0a0a00326496ff1e3c5a64808080ffa72858ff"},
        {51,  50, 250, "0080ffffc608ffffffffff00326496ff1e3c5a647f8080fff92676ff"},
        {52,  50, 250, "4070bfffcc29dfff8affff00326496ff1e3c5a64808080ffd85087ff"},
        {53,  50, 250, "ff4000ffc80affff043f7c7f326496ff1e3c5a64808080fffa2878ff"},
        {54,  50, 250, "7e6080ffc80affff0a80fa00326496ff1e3c5a64808080ffa77a97ff"},
        {55,  50, 250, "0080ffffa70affffbdffff7f326496ff1e3c5a64408080ffee2878ff"},
        {56,  50, 250, "0040ffffc807ffffff82ff7f326496ff1e3c5a64804080fffa1878ff"},
        {57,  50, 250, "0080cfffc80af8ffffff457f326496ff1e3c5a64808040fffa284cff"},
        {58,  50, 250, "0040b4ffae07e5ff8181817f326496ff1e3c5a64404040ffd51853ff"},
        {59,  50, 250, "004080ffc80abfff0a80fa00326496ff1e3c5a64808080ffa72865ff"},
        {60,  50, 250, "7e9fffffc847ffffffffff00326496ff1e3c5a64808080fffa7aaaff"},
        {61,  50, 250, "7e9fffff9644fffff57f0500326496ff1e3c5a64404040ffea6a8dff"},
        {62,  50, 250, "7ebfffffa344fffff57f0500326496ff1e3c5a647f7f7fffec6c90ff"},
        {63,  50, 250, "005f80ffa307bfff01010100326496ff1e3c5a647f7f7fff991a4bff"},
        {64,  50, 250, "005f80ffd50abfff0a80fa00326496ff1e3c5a64bfbfbfffa92967ff"},
        {65,  50, 250, "0060bfffd547ffff8080807f326496ff1e3c5a647f8080fffb77aaff"},
        {66,  50, 250, "7e7fffffaa44fffff57f0500326496ff1e3c5a647f7f7fffea6b7cff"},
        {67,  50, 250, "7e5f80ffc847c0ffffffff00326496ff1e3c5a647f8080ffa67995ff"},
        {68,  50, 250, "009fffffd547ffffffffff00326496ff1e3c5a64bfbfbffffb7cacff"},
        {69,  50, 250, "00bfffffd50affffffffff00326496ff1e3c5a64bebebefffb2884ff"},
        {70,  50, 250, "0080ffffc80affff0a80fa7f326496ff1e3c5a64808080fffa2878ff"},
        {71,  50, 250, "008fffffd50cffffffffff00326496ff1e3c5a649f9f9ffffb379cff"},
        {72,  50, 250, "004080ffba0abfff0a80fa00326496ff1e3c5a64404040ffa52662ff"},
    };
    // One row for each mode at each of the two settings, 146 in all. A new mode without its two
    // rows stops the test here, before the rows are compared.
    ASSERT_EQ(sizeof cases / sizeof cases[0], (size_t)LAYER_MODE_COUNT * 2);
    for (const Case& c : cases)
        EXPECT_EQ(RunRow(c.Mode, c.Opacity, c.Factor, &FixtureDest[0][0], &FixtureLayer[0][0], 7), c.Expected)
            << LayerModeName(c.Mode) << " at opacity " << c.Opacity << ", factor " << c.Factor;
}

// Every mode against the model written from the modes' descriptions (with a full share landing
// exactly and an opaque pixel's union opaque), at five settings, over a row of pixel pairs: the
// edge fixture, then each pair of alphas from clear through faint, half and nearly opaque to
// opaque, under busy colours, equal colours and greys.
TEST_F(LayerModeTest, EveryModeAgreesWithTheModelOfItsDescription)
{
    // Both rows start with the seven fixture pixels. The loops add 9 * 9 alpha pairs with five
    // colour pairs each, 405 more, so a row is 412 pixels long.
    std::vector<uint8_t> dest(&FixtureDest[0][0], &FixtureDest[0][0] + sizeof FixtureDest);
    std::vector<uint8_t> layer(&FixtureLayer[0][0], &FixtureLayer[0][0] + sizeof FixtureLayer);
    const int alphas[] = {0, 1, 2, 100, 128, 200, 253, 254, 255};
    // A fixed seed keeps the colours the same from run to run, so a pixel index in a failure
    // message can be looked up again.
    uint32_t seed = 2024;
    // A linear congruential step on 32 unsigned bits, where overflow simply wraps. The top byte is
    // taken because the low bits of such a generator repeat after short periods.
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 24; };
    for (int da : alphas)
        for (int sa : alphas)
            for (int k = 0; k < 5; k++) {
                // Values in braces are evaluated left to right, so the order of the next() calls,
                // and with it the row, is the same under each compiler.
                uint8_t d[4] = {(uint8_t)next(), (uint8_t)next(), (uint8_t)next(), (uint8_t)da};
                uint8_t s[4] = {(uint8_t)next(), (uint8_t)next(), (uint8_t)next(), (uint8_t)sa};
                // Only the colours are made equal; the alphas keep their own values. Rounds 0 and
                // 4 keep the random colours as drawn.
                if (k == 1) memcpy(s, d, 3);                                  // the keys' matches
                // A grey pixel has no hue and no saturation, the special case of a colour
                // conversion.
                if (k == 2) d[1] = d[2] = d[0], s[1] = s[2] = s[0];           // greys
                // Red must rise and green must fall across the whole range, while blue stays
                // random.
                if (k == 3) d[0] = 0, d[1] = 255, s[0] = 255, s[1] = 0;       // channel ends
                dest.insert(dest.end(), d, d + 4);
                layer.insert(layer.end(), s, s + 4);
            }
    const int32_t count = (int32_t)(dest.size() / 4);
    // The settings include the ends of the factor range, 0 and 30000, and opacities one step
    // inside their own, 1 and 99, where a share is nearly nothing or nearly full.
    const struct {
        int32_t Opacity, Factor;
    } settings[] = {{100, 100}, {50, 250}, {1, 100}, {99, 30000}, {100, 0}};
    for (int32_t mode = 0; mode < LAYER_MODE_COUNT; mode++)
        for (const auto& setting : settings) {
            // Both sides start from the same destination and are rewritten in place; dest itself
            // stays unchanged for the message below.
            std::vector<uint8_t> got = dest, want = dest;
            LayerPixelContext c = {setting.Opacity, setting.Factor};
            // Seeded for each mode and setting, so the numbers a mode draws do not depend on how
            // many modes ran before it.
            RandomSeed(1);
            if (LayerModeRows[mode]) LayerModeRows[mode](got.data(), layer.data(), count, &c);
            layermodel::Row(mode, setting.Opacity, setting.Factor, want.data(), layer.data(), count);
            // Compares whole pixels, alpha included, and reports the first that differs with its
            // destination, its layer pixel and both results.
            for (int32_t i = 0; i < count; i++)
                if (memcmp(&got[4 * i], &want[4 * i], 4) != 0) {
                    ADD_FAILURE() << LayerModeName(mode) << " at opacity " << setting.Opacity << ", factor "
                                  << setting.Factor << ": pixel " << i << " " << Hex(&dest[4 * i], 4) << " under "
                                  << Hex(&layer[4 * i], 4) << " gives " << Hex(&got[4 * i], 4) << ", the model "
                                  << Hex(&want[4 * i], 4);
                    // Leaves the pixel loop alone, so one wrong mode gives one message per setting
                    // and the other modes are still checked.
                    break;
                }
        }
}

// One pixel per case, with exact bytes, floors included. In the Multiply case 255 under 100 gives
// 99 and not 100, in line with 255 * 100 / 256 = 99.6 cut down, and the master's alpha 0 stays 0
// although the layer is opaque.
TEST_F(LayerModeTest, QuotedEdgeValues)
{
    // Over an opaque pixel the share is the layer's alpha after opacity. Alpha 128 moves 10
    // towards 200 by 128 * 190 / 255 = 95.4, which floors to 105. At opacity 50 alpha 255 becomes
    // 127, and the step of 94.6 gives 104. The last "behind" case ends at the same 104, 59, 39,
    // because a destination of alpha 128 leaves the layer that same share of 127.
    struct Case {
        // Printed when the case fails; a mode can occur in several cases, so its name would not
        // tell them apart.
        const char* What;
        // Most cases keep the factor at 100. In the hue key case the 220 is 255 less 35, and 358 *
        // 10 / 100 cut down is that 35; the distance is not taken the short way round the circle.
        // In the brightness case a factor of 3000 still changes nothing, because green 128 is the
        // neutral value.
        int32_t Mode, Opacity, Factor;
        // For a single channel the share depends on both alphas. A layer alpha of 100 in a pixel
        // of alpha 200 gives 100 * 255 / 200 = 127, so blue goes from 255 towards 50 by 102.1 and
        // floors to 152. With equal alphas the share is the full 255 and the channel lands exactly
        // on the layer's value.
        uint8_t Dest[4], Layer[4], Expected[4];
    } cases[] = {
        {"an opaque layer pixel at full opacity lands exactly, raising and lowering", LAYER_MODE_NORMAL, 100, 100,
         {0, 200, 255, 255}, {255, 201, 0, 255}, {255, 201, 0, 255}},
        {"an opaque layer pixel takes the place of an opaque one", LAYER_MODE_NORMAL, 100, 100, {10, 20, 30, 255},
         {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"a partly covering pixel over an opaque one leaves it opaque", LAYER_MODE_NORMAL, 100, 100,
         {10, 10, 10, 255}, {200, 200, 200, 128}, {105, 105, 105, 255}},
        {"half opacity over an opaque pixel leaves it opaque", LAYER_MODE_NORMAL, 50, 100, {10, 20, 30, 255},
         {200, 100, 50, 255}, {104, 59, 39, 255}},
        {"a channel mode over an opaque pixel leaves it opaque", LAYER_MODE_RED_CHANNEL, 100, 100, {10, 20, 30, 255},
         {200, 100, 50, 128}, {105, 20, 30, 255}},
        {"over the fresh master the layer's own colour", LAYER_MODE_NORMAL, 100, 100, {255, 255, 255, 0},
         {10, 128, 250, 255}, {10, 128, 250, 255}},
        {"a partly covering pixel over a clear one is its own colour", LAYER_MODE_NORMAL, 100, 100, {0, 0, 0, 0},
         {255, 255, 255, 128}, {255, 255, 255, 128}},
        {"a faint pixel over a clear one is its own colour", LAYER_MODE_NORMAL, 100, 100, {90, 10, 200, 0},
         {1, 254, 127, 2}, {1, 254, 127, 2}},
        {"half opacity over a clear pixel gives the layer's colour", LAYER_MODE_NORMAL, 50, 100, {0, 0, 0, 0},
         {200, 100, 50, 255}, {200, 100, 50, 127}},
        {"a channel over a clear pixel lands exactly", LAYER_MODE_RED_CHANNEL, 100, 100, {0, 0, 0, 0},
         {255, 255, 255, 128}, {255, 0, 0, 128}},
        {"a channel of the same alpha takes the channel's place", LAYER_MODE_GREEN_CHANNEL, 100, 100,
         {200, 255, 255, 128}, {100, 100, 100, 128}, {200, 100, 255, 128}},
        {"a fainter channel keeps the pixel's alpha and mixes by its share", LAYER_MODE_BLUE_CHANNEL, 100, 100,
         {200, 100, 255, 200}, {50, 50, 50, 100}, {200, 100, 152, 200}},
        {"an ink of the same alpha takes the ink's place", LAYER_MODE_ADD_AS_MAGENTA, 100, 100, {40, 255, 255, 90},
         {70, 70, 70, 90}, {40, 70, 255, 90}},
        {"a colour-only mode leaves the fresh master's alpha 0", LAYER_MODE_MULTIPLY, 100, 100, {255, 255, 255, 0},
         {100, 50, 0, 255}, {99, 49, 0, 0}},
        {"mask over a transparent pixel", LAYER_MODE_MASK, 100, 100, {9, 9, 9, 0}, {1, 2, 3, 255}, {9, 9, 9, 0}},
        {"mask under a transparent layer pixel", LAYER_MODE_MASK, 100, 100, {9, 9, 9, 255}, {1, 2, 3, 0},
         {9, 9, 9, 0}},
        {"mask copies the layer's alpha", LAYER_MODE_MASK, 100, 100, {9, 9, 9, 255}, {1, 2, 3, 77}, {9, 9, 9, 77}},
        {"luma key of an equal luma", LAYER_MODE_LUMA_KEY_HARD, 100, 100, {100, 100, 100, 200},
         {100, 100, 100, 255}, {100, 100, 100, 255}},
        {"inverted luma key of an equal luma", LAYER_MODE_INVERTED_LUMA_KEY_HARD, 100, 100, {100, 100, 100, 200},
         {100, 100, 100, 255}, {100, 100, 100, 0}},
        {"hues 359 and 1 lie 358 apart", LAYER_MODE_HUE_KEY_SOFT, 100, 10, {255, 0, 5, 255}, {255, 5, 0, 255},
         {255, 0, 5, 220}},
        {"hue 300 + 127 goes to the conversion as 427", LAYER_MODE_HUE_ADJUST, 100, 100, {255, 0, 255, 255},
         {0, 255, 0, 255}, {255, 0, 0, 255}},
        {"brightness with green 128 changes nothing", LAYER_MODE_BRIGHTNESS_ADJUST, 100, 3000, {10, 100, 250, 255},
         {0, 128, 0, 255}, {10, 100, 250, 255}},
        {"brightness with green 0 at factor 100 is black", LAYER_MODE_BRIGHTNESS_ADJUST, 100, 100,
         {10, 100, 250, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"contrast with green 0 is grey 128", LAYER_MODE_CONTRAST_ADJUST, 100, 100, {128, 200, 255, 255},
         {0, 0, 0, 255}, {128, 128, 128, 255}},
        {"nand of two 255 channels", LAYER_MODE_NAND, 100, 100, {255, 255, 255, 255}, {255, 255, 255, 255},
         {0, 0, 0, 255}},
        {"xnor of equal channels is 255", LAYER_MODE_XNOR, 100, 100, {255, 17, 0, 255}, {255, 17, 0, 255},
         {255, 255, 255, 255}},
        {"dissolve of a faint pixel over transparency writes black, alpha 0", LAYER_MODE_DISSOLVE, 50, 100,
         {255, 255, 255, 0}, {90, 80, 70, 1}, {0, 0, 0, 0}},
        {"behind leaves an opaque pixel", LAYER_MODE_BEHIND, 100, 100, {1, 2, 3, 255}, {200, 100, 50, 255},
         {1, 2, 3, 255}},
        {"behind fills a transparent pixel", LAYER_MODE_BEHIND, 100, 100, {1, 2, 3, 0}, {200, 100, 50, 255},
         {200, 100, 50, 255}},
        {"behind an opaque layer pixel a half transparent one becomes opaque", LAYER_MODE_BEHIND, 100, 100,
         {10, 20, 30, 128}, {200, 100, 50, 255}, {104, 59, 39, 255}},
    };
    // Each case runs as a row of one pixel, so Dissolve starts from the same seed each time and
    // its case is repeatable.
    for (const Case& c : cases)
        EXPECT_EQ(RunRow(c.Mode, c.Opacity, c.Factor, c.Dest, c.Layer, 1), Hex(c.Expected, 4)) << c.What;
}

// The mix of n into d at share b is d + b (n - d) / 255: for every pair of channel values and
// every share it lies between d and n, at most one level below that exact value and never above
// it (the divisions floor), and lands exactly on d with no share and on n with the full share.
// Below the full share it is the two-shift division of the layer modes to the byte.
TEST_F(LayerModeTest, TheMixOfEveryPairAndShareAndAFullShareLandsExactly)
{
    for (int b = 0; b < 256; b++)
        for (int d = 0; d < 256; d++)
            for (int n = 0; n < 256; n++) {
                const int mix = LayerMix(d, n, b);
                // Kept as a multiple of 255 so that the comparison stays in whole numbers and has
                // no rounding of its own.
                const int exact255 = 255 * d + b * (n - d);   // the exact mix, times 255
                const bool between = mix >= std::min(d, n) && mix <= std::max(d, n);
                // Both bounds allow equality. Moving 0 towards 255 at share 127 gives 126: the
                // exact value is 127, one whole level higher, and 255 * 127 equals exact255, so
                // the second test just holds.
                const bool withinALevel = 255 * mix <= exact255 && 255 * (mix + 1) >= exact255;
                // Each half reads as "if the share is this end, then the mix is that value"; for
                // the shares in between both halves are true at once.
                const bool ends = (b != 0 || mix == d) && (b != 255 || mix == n);
                // Negative when the layer's channel is the lower one. The shifts in the next line
                // then round down, away from zero, which keeps the result a floor in both
                // directions.
                const int t = b * (n - d);
                // Adding t >> 8 before the second shift brings a division by 256 close to one by
                // 255. At the full share it would still fall short: from 0 to 255, t is 65025, the
                // sum is 65279, and the shift gives 254. That is why share 255 is left out here
                // and must land on n by itself.
                const bool shifts = b == 255 || mix == ((d + ((t + (t >> 8)) >> 8)) & 0xFF);
                if (!between || !withinALevel || !ends || !shifts) {
                    ADD_FAILURE() << "share " << b << ", " << d << " to " << n << ": " << mix
                                  << (between ? "" : ", not between") << (withinALevel ? "" : ", off the exact mix")
                                  << (ends ? "" : ", off its end") << (shifts ? "" : ", not the shifts' value");
                    // Stops at the first failure; nearly 17 million combinations could otherwise
                    // each print a message.
                    return;
                }
            }
}

// Positions of every mode in the two lists, by mode id.
static const int GroupedPosition[LAYER_MODE_COUNT] = {
    0,  26, 27, 42, 28, 25, 8,  40, 41, 47, 49, 50, 4,  3,  2,  7,  72, 30, 31, 32, 55, 64, 63, 61, 48,
    58, 57, 51, 52, 53, 54, 62, 5,  6,  15, 17, 16, 18, 9,  23, 10, 24, 11, 19, 12, 20, 13, 21, 14, 22,
    56, 39, 65, 59, 60, 33, 34, 35, 36, 66, 68, 70, 67, 69, 71, 37, 29, 38, 44, 43, 1,  46, 45};
// Indexed by mode id like the table above, with the row as the value. Entry 16 is Warp in both, at
// row 72 of the grouped list and row 70 here; entry 5, Absolute Difference, has row 0. Inserting a
// mode into a list shifts each later row by one, so the numbers behind it must change as well.
static const int AlphabeticPosition[LAYER_MODE_COUNT] = {
    56, 1,  6,  53, 18, 0,  48, 10, 17, 15, 64, 69, 62, 52, 51, 41, 70, 59, 25, 9,  13, 66, 58, 27, 22,
    50, 49, 11, 16, 29, 65, 44, 26, 34, 46, 39, 47, 40, 60, 42, 61, 43, 30, 35, 31, 36, 32, 37, 33, 38,
    14, 63, 68, 19, 67, 3,  4,  5,  2,  7,  57, 71, 54, 55, 72, 45, 23, 28, 21, 20, 8,  24, 12};
// Mode ids, not rows, so the one list serves for both orders. Warp's id 16 is absent, which agrees
// with the dialog switching its factor field off.
static const int32_t FactorModes[] = {1, 2, 4, 5, 6, 15, 27, 28, 30, 32, 33, 36, 37, 40, 41, 44, 45, 48, 49};

TEST_F(LayerModeTest, BothListOrdersHoldEveryModeOnceWithTheSameFactorFlag)
{
    const LayerModeRow* orders[] = {LayerModesGrouped, LayerModesAlphabetic};
    const int* positions[] = {GroupedPosition, AlphabeticPosition};
    for (int o = 0; o < 2; o++) {
        // LayerModeRowIndex searches the order that LayerModeTable points to, so the pointer must
        // be set before the lookups below. TearDown puts it back.
        LayerModeTable = orders[o];
        // A null name follows the last mode and marks the end of the list.
        EXPECT_EQ(orders[o][LAYER_MODE_COUNT].Name, nullptr);
        for (int32_t mode = 0; mode < LAYER_MODE_COUNT; mode++) {
            int row = LayerModeRowIndex(mode);
            // The fixed positions catch a swapped pair of rows. Since the positions of one order
            // are all different, passing for each mode also means that no row is used twice.
            EXPECT_EQ(row, positions[o][mode]) << "mode " << mode << " in order " << o;
            EXPECT_EQ(orders[o][row].Mode, mode);
            EXPECT_STREQ(orders[o][row].Name, LayerModeName(mode));
            bool usesFactor = false;
            // A plain search through the short list; a mode that is not found there must have its
            // flag at 0 in both orders.
            for (int32_t f : FactorModes) usesFactor = usesFactor || f == mode;
            EXPECT_EQ(orders[o][row].UsesFactor, usesFactor ? 1 : 0) << LayerModeName(mode);
        }
    }
}

TEST_F(LayerModeTest, RowIndexOfWarpAndOfUnknownModes)
{
    // SetUp left the grouped order in force, where Warp comes last.
    EXPECT_EQ(LayerModeRowIndex(LAYER_MODE_WARP), 72);
    // One past the last mode and one below the first: neither is found, and both fall back to row
    // 0, so a caller always gets a row it can show.
    EXPECT_EQ(LayerModeRowIndex(73), 0);
    EXPECT_EQ(LayerModeRowIndex(-1), 0);
    // The same mode now has another row, so a row number means nothing without the order it was
    // taken from.
    LayerModeTable = LayerModesAlphabetic;
    EXPECT_EQ(LayerModeRowIndex(LAYER_MODE_WARP), 70);
    EXPECT_STREQ(LayerModesAlphabetic[70].Name, "Warp");
    // Xor stands before Xnor, so the last two rows do not follow strict spelling. Sorting the
    // table by name would move them and break the positions above.
    EXPECT_STREQ(LayerModesAlphabetic[71].Name, "Xor");
    EXPECT_STREQ(LayerModesAlphabetic[72].Name, "Xnor");
    // Unlike the row lookup, the name lookup has no fallback: an id past the end gives null, which
    // a caller must expect.
    EXPECT_EQ(LayerModeName(LAYER_MODE_COUNT), nullptr);
}

TEST_F(LayerModeTest, OpacityAndFactorAreBroughtIntoTheTablesRange)
{
    // The first two cases are the ends themselves and must pass unchanged. The next two lie one
    // step outside, and the last two show that the extremes of 32 bits are clamped without
    // wrapping round.
    struct Case {
        int32_t Opacity, Factor, ExpectedOpacity, ExpectedFactor;
    } cases[] = {
        {100, 30000, 100, 30000}, {0, 0, 0, 0},       {101, 30001, 100, 30000},
        {-1, -1, 0, 0},           {INT32_MAX, INT32_MAX, 100, 30000}, {INT32_MIN, INT32_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        // The remaining fields are zero, since the clamp is tested on these two settings alone and
        // the record needs no pixels or master.
        ImageRecord layer = {};
        layer.Opacity = c.Opacity;
        layer.Factor = c.Factor;
        LayerClampSettings(&layer);
        EXPECT_EQ(layer.Opacity, c.ExpectedOpacity) << c.Opacity;
        EXPECT_EQ(layer.Factor, c.ExpectedFactor) << c.Factor;
    }
    // A null layer is accepted and ignored; the test passes simply by getting past this call.
    LayerClampSettings(nullptr);
}
