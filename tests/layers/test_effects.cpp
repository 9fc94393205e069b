// Layer effects: the pixels of shadow, glow and emboss from a silhouette, the relief's
// arithmetic, the diffusion, and the parameter fields.
#include "layers/effects.h"

#include <string>

#include "core/gausskernel.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "display/displayhooks.h"
#include "display/undo.h"
#include "layers/layermodes.h"
#include "opframework/opstate.h"
#include "tests/layers/layerfixture.h"

using EffectsTest = LayerTest;

// A 40 x 40 layer holding an opaque disc of radius 12 on a transparent ground.
static ImageRecord* DiscLayer(ImageRecord* master)
{
    // Disc and ground share one colour and differ in alpha alone, so an effect that shows the disc
    // must have taken it from the alpha. The disc reaches from 8 to 32 in both directions, which
    // leaves flat ground at the corners.
    ImageRecord* layer = AddLayer(master, 40, 40, Rgba(10, 20, 30, 0), LAYER_MODE_NORMAL, 5, 5);
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++)
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 144) SetPixel(layer, x, y, Rgba(10, 20, 30, 255));
    return layer;
}

// Runs one of the fills over an effect image of the source's size; the fill's result.
template <class Fill>
static int FillFrom(ImageRecord* effect, ImageRecord* source, Fill fill)
{
    // The fills work on locked pixels, so both images are locked around the call. A fill without a
    // result of its own is wrapped in a lambda that returns 0, which lets it share this helper
    // with GlowFill.
    EXPECT_EQ(ImageLock(effect), 0);
    EXPECT_EQ(ImageLock(source), 0);
    int rc = fill(effect, source);
    ImageUnlock(source);
    ImageUnlock(effect);
    return rc;
}

TEST_F(EffectsTest, ShadowIsDarkUnderTheSilhouetteWhateverItsColour)
{
    ImageRecord* master = MakeMaster(60, 60);
    ImageRecord* disc = DiscLayer(master);
    ImageRecord* black = MakeImage(40, 40, 0);
    FillFrom(black, disc, [](ImageRecord* e, ImageRecord* s) { ShadowFill(e, s); return 0; });
    EXPECT_EQ(PixelAt(black, 20, 20), Rgba(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(black, 0, 0), Rgba(255, 255, 255, 255));

    ShadowColor = {255, 0, 128};
    ImageRecord* red = MakeImage(40, 40, 0);
    FillFrom(red, disc, [](ImageRecord* e, ImageRecord* s) { ShadowFill(e, s); return 0; });
    for (int32_t i = 0; i < 40 * 40; i++) {
        // The coloured shadow is compared with the black one over the whole image. A difference of
        // 1 per channel is allowed for rounding, and alpha is not compared.
        uint32_t a = PixelAt(black, i % 40, i / 40), b = PixelAt(red, i % 40, i / 40);
        for (int k = 0; k < 3; k++) EXPECT_LE(abs((int)(a >> (8 * k) & 255) - (int)(b >> (8 * k) & 255)), 1) << i;
    }

    // In this mode the silhouette is the opposite of the alpha: the ground casts the shadow and
    // the disc stays white. The shadow colour goes back to black so that the exact comparison
    // holds again.
    disc->TransferMode = LAYER_MODE_INVERTED_MASK;
    ShadowColor = {0, 0, 0};
    FillFrom(black, disc, [](ImageRecord* e, ImageRecord* s) { ShadowFill(e, s); return 0; });
    EXPECT_EQ(PixelAt(black, 20, 20), Rgba(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(black, 0, 0), Rgba(0, 0, 0, 255));
}

TEST_F(EffectsTest, EffectLayersLieDirectlyDeeperThanTheirSource)
{
    // The source lies at offset (5, 5). Glow and emboss keep that place, while the shadow is moved
    // 4 further in both directions, to (9, 9). Both emboss pixels are the same grey because both
    // sit in flat areas, away from the disc's rim.
    struct Case {
        const char* Name;
        ImageRecord* (*Create)(ImageRecord*, ImageRecord*, ListNode*);
        int32_t Mode, OffsetX, OffsetY;
        uint32_t AtDisc, Around;
    } cases[] = {
        {"disc_shadow", CreateShadowLayer, LAYER_MODE_MULTIPLY, 9, 9, Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255)},
        {"disc_glow", CreateGlowLayer, LAYER_MODE_BRIGHTEN, 5, 5, Rgba(127, 127, 127, 255), Rgba(0, 0, 0, 255)},
        {"disc_emboss", CreateEmbossLayer, LAYER_MODE_ADD_ON_GRAY, 5, 5, Rgba(127, 127, 127, 255),
         Rgba(127, 127, 127, 255)},
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(60, 60);
        AddLayer(master, 60, 60, 0, LAYER_MODE_NORMAL);
        ImageRecord* disc = DiscLayer(master);
        AddLayer(master, 60, 60, 0, LAYER_MODE_NORMAL);
        snprintf(disc->Name, sizeof disc->Name, "disc");
        // Opacity and flags are changed from what AddLayer set, so the checks show that the effect
        // layer takes them over from its source. The factor is expected at 100.
        disc->Opacity = 60;
        disc->Flags |= LayerGlobalMask;
        ImageRecord* made = c.Create(master, disc, NodeOf(master, disc));
        ASSERT_NE(made, nullptr) << c.Name;
        EXPECT_STREQ(made->Name, c.Name);
        EXPECT_EQ(made->TransferMode, c.Mode);
        EXPECT_EQ(made->OffsetX, c.OffsetX);
        EXPECT_EQ(made->OffsetY, c.OffsetY);
        EXPECT_EQ(made->Opacity, 60);
        EXPECT_EQ(made->Factor, 100);
        EXPECT_EQ(made->Flags, disc->Flags);
        EXPECT_EQ(made->Width, 40);
        // The list is filler, disc, filler, which puts the disc at index 1. The effect must go in
        // at index 2, directly below its source and above the second filler.
        EXPECT_EQ(ListIndexOfData(master->Layers, (uintptr_t)made), 2) << "right after the source's node";
        EXPECT_EQ(PixelAt(made, 20, 20), c.AtDisc) << c.Name;
        EXPECT_EQ(PixelAt(made, 1, 1), c.Around) << c.Name;
        ImageDestroy(master);
    }
}

TEST_F(EffectsTest, GlowColoursTheGrownSilhouette)
{
    // Alpha 1 is already enough to belong to the silhouette. Expansion 3 gives a diamond of 2 x 3
    // x 4 + 1 = 25 pixels, a negative expansion grows nothing, and the inverted mode colours the
    // other 121 - 1 = 120 pixels.
    struct Case {
        int32_t Expansion;
        uint8_t Alpha;
        int32_t Mode;
        int Coloured;   // pixels of the glow colour
    } cases[] = {
        {0, 1, LAYER_MODE_NORMAL, 1},
        {3, 255, LAYER_MODE_NORMAL, 25},
        {-2, 255, LAYER_MODE_NORMAL, 1},
        {0, 255, LAYER_MODE_INVERTED_MASK, 120},
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(11, 11);
        ImageRecord* source = AddLayer(master, 11, 11, Rgba(0, 0, 0, 0), c.Mode);
        SetPixel(source, 5, 5, Rgba(0, 0, 0, c.Alpha));
        GlowExpansion = c.Expansion;
        // The starting value is neither the glow colour nor the black ground, so a pixel the fill
        // fails to write is caught by the check below.
        ImageRecord* glow = MakeImage(11, 11, Rgba(1, 1, 1, 1));
        EXPECT_EQ(FillFrom(glow, source, GlowFill), 0);
        int coloured = 0;
        for (int32_t y = 0; y < 11; y++)
            for (int32_t x = 0; x < 11; x++) {
                uint32_t p = PixelAt(glow, x, y);
                coloured += p == Rgba(127, 127, 127, 255);
                EXPECT_TRUE(p == Rgba(127, 127, 127, 255) || p == Rgba(0, 0, 0, 255)) << x << "," << y;
                if (c.Expansion == 3)
                    EXPECT_EQ(p == Rgba(127, 127, 127, 255), abs(x - 5) + abs(y - 5) <= 3) << x << "," << y;
            }
        EXPECT_EQ(coloured, c.Coloured) << c.Expansion;
        ImageDestroy(master);
    }
    ImageRecord* master = MakeMaster(3, 3);
    ImageRecord* source = AddLayer(master, 3, 3, 0, LAYER_MODE_NORMAL);
    ImageRecord* glow = MakeImage(3, 3, Rgba(9, 9, 9, 9));
    // Without the mask plane, or without the growing's working plane, the glow stays as it was.
    GlowExpansion = 3;
    // With an expansion set there are two allocations to fail: 0 hits the first, 1 lets that
    // succeed and hits the second. In both cases the fill returns 1 and the effect image keeps its
    // 9s.
    for (int32_t failAfter : {0, 1}) {
        LabelFailAfter = failAfter;
        EXPECT_EQ(FillFrom(glow, source, GlowFill), 1) << failAfter;
        LabelFailAfter = -1;
        EXPECT_EQ(PixelAt(glow, 1, 1), Rgba(9, 9, 9, 9)) << failAfter;
    }
}

TEST_F(EffectsTest, ReliefIsGreyWhereFlatAndLighterWhereTheAlphaRises)
{
    // Flat areas give 127, or 128 when reversed, and the reversed edge mirrors the plain one: 255
    // - 190 = 65. An enormous intensity must end at 255 and not wrap around. An image 2 pixels
    // wide gets no relief and keeps the greys that EmbossFill made from the alpha, 0 and 255.
    struct Case {
        const char* What;
        int32_t Width, Height, Intensity, Reverse;
        int Edge;                  // alpha rises from 0 to 255 at this column (-1: uniform)
        uint8_t AtEdge, Flat;
    } cases[] = {
        {"uniform", 8, 8, 4, 0, -1, 127, 127},
        {"uniform reversed", 8, 8, 4, 1, -1, 128, 128},
        {"rising to the right", 8, 8, 1, 0, 4, 190, 127},
        {"rising, reversed", 8, 8, 1, 1, 4, 65, 128},
        {"an intensity beyond any product", 8, 8, INT32_MAX, 0, 4, 255, 127},
        {"too narrow for a relief", 2, 8, 4, 0, 1, 255, 0},
    };
    for (const Case& c : cases) {
        // The uniform rows skip the loop below and keep alpha 200, which shows that flatness and
        // not full opacity gives the middle grey.
        ImageRecord* source = MakeImage(c.Width, c.Height, Rgba(0, 0, 0, 200));
        for (int32_t y = 0; y < c.Height && c.Edge >= 0; y++)
            for (int32_t x = 0; x < c.Width; x++) SetPixel(source, x, y, Rgba(0, 0, 0, x >= c.Edge ? 255 : 0));
        ImageRecord* relief = MakeImage(c.Width, c.Height, 0);
        EmbossReverse = c.Reverse;
        FillFrom(relief, source, [](ImageRecord* e, ImageRecord* s) { EmbossFill(e, s); return 0; });
        ASSERT_EQ(ImageLock(relief), 0);
        EmbossRelief(relief, c.Intensity);
        ImageUnlock(relief);
        // The uniform rows have no edge, so an inner column stands in for it.
        int32_t edge = c.Edge >= 0 ? c.Edge : 3;
        EXPECT_EQ(PixelAt(relief, edge, 3) & 0xFF, c.AtEdge) << c.What;
        EXPECT_EQ(PixelAt(relief, 0, 3) & 0xFF, c.Flat) << c.What;
        EXPECT_EQ(PixelAt(relief, 0, 3) >> 24, 255u) << c.What;
        ImageDestroy(source);
        ImageDestroy(relief);
    }
}

TEST_F(EffectsTest, DiffusionSpreadsEvenlyWithNothingAboveAndLeavesTheUndoLevelsAlone)
{
    // A level of another image in the stack: the diffusion neither adds one nor pushes it out.
    ImageRecord* other = MakeImage(4, 4, Rgba(1, 2, 3, 255));
    // The rectangle is given by its corner pixels, so 0 to 3 covers the 4 x 4 image. The resulting
    // level is remembered and must still be in slot 0 at the end.
    ASSERT_EQ(CaptureUndo(0, 0, 3, 3, other), 0);
    ImageRecord* level = UndoStack[0];
    struct Case {
        const char* What;
        int32_t AlphaMode;
        uint32_t Ground, Point;
    } cases[] = {
        {"colour", 0, Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255)},
        {"alpha", 1, Rgba(40, 50, 60, 0), Rgba(40, 50, 60, 255)},
    };
    for (const Case& c : cases) {
        OpAlphaMode = c.AlphaMode;
        // Spreading equal values must give them back exactly, right up to the borders and in both
        // modes. Weights that did not add up to a whole would darken or lighten the picture.
        ImageRecord* flat = MakeImage(7, 5, Rgba(90, 80, 70, 200));
        EXPECT_EQ(DiffuseImage(flat, 50), 0) << c.What;
        for (int32_t y = 0; y < 5; y++)
            for (int32_t x = 0; x < 7; x++) ASSERT_EQ(PixelAt(flat, x, y), Rgba(90, 80, 70, 200)) << c.What;
        ImageRecord* image = MakeImage(9, 9, c.Ground);
        SetPixel(image, 4, 4, c.Point);
        EXPECT_EQ(DiffuseImage(image, 20), 0) << c.What;
        // Picks the byte the mode works on: alpha in the top byte, otherwise red, which stands for
        // all three colours because ground and point are grey.
        const int shift = c.AlphaMode ? 24 : 0;
        auto at = [&](int32_t x, int32_t y) { return PixelAt(image, x, y) >> shift & 255; };
        // The point has to lose some of its value, its neighbour has to gain some, and the centre
        // must stay the highest.
        EXPECT_LT(at(4, 4), 255u) << c.What;
        EXPECT_GT(at(5, 4), 0u) << c.What;
        EXPECT_LT(at(5, 4), at(4, 4)) << c.What;
        // The same at the same distance, whichever way.
        EXPECT_EQ(at(3, 4), at(5, 4)) << c.What;
        EXPECT_EQ(at(4, 3), at(5, 4)) << c.What;
        EXPECT_EQ(at(4, 5), at(5, 4)) << c.What;
        // The diagonal neighbours are compared in opposite pairs, each pair across the centre.
        EXPECT_EQ(at(3, 3), at(5, 5)) << c.What;
        EXPECT_EQ(at(3, 5), at(5, 3)) << c.What;
        // Working on alpha keeps every colour.
        if (c.AlphaMode)
            for (int32_t y = 0; y < 9; y++)
                for (int32_t x = 0; x < 9; x++) ASSERT_EQ(PixelAt(image, x, y) & 0xFFFFFF, Rgba(40, 50, 60, 0));
        EXPECT_EQ(image->LockCount, 0);
        // The kernel is a shared global, so each run has to release it and leave the pointer null.
        EXPECT_EQ(GaussKernel, nullptr);
    }
    // The mode is a global as well and is reset before the undo checks, so that alpha mode does
    // not carry over.
    OpAlphaMode = 0;
    for (int32_t i = 0; i < UndoStackSlots; i++)
        EXPECT_TRUE(UndoStack[i] == nullptr || UndoStack[i] == level) << i;
    EXPECT_EQ(UndoStack[0], level);
    // The level must also not have been marked as undone along the way.
    EXPECT_EQ(level->Undone, 0);
    EXPECT_NE(DisplayHooks.SaveLayeredAs(other), 0);   // nothing is saved without the files above
}

TEST_F(EffectsTest, ParameterFieldsTakeNumbersOnly)
{
    // Leading blanks and trailing text are accepted, so " 42abc" gives 42. A number beyond 32 bits
    // is refused and not cut to the limit: 2147483647 is stored, 2147483648 is not. The 19-digit
    // one still fits 64 bits and must be refused all the same.
    struct Case {
        const char* Text;
        int Stored;
        int32_t Value;
    } cases[] = {{"12", 1, 12},       {"-7", 1, -7},         {" 42abc", 1, 42},
                 {"x", 0, 4},         {"", 0, 4},            {"2147483647", 1, INT32_MAX},
                 {"2147483648", 0, 4}, {"-99999999999", 0, 4}, {"1234567890123456789", 0, 4}};
    for (const Case& c : cases) {
        // Starts at a value that no accepted text yields, so a 4 afterwards means that the field
        // was left alone.
        int32_t value = 4;
        EXPECT_EQ(EffectNumberFromText(&value, c.Text), c.Stored) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}
