// Procedural textures and the surface colour methods that call them. Noise is sampled where the
// lattice is whole, where every gradient noise is 0, so the cases hold for any noise tables.
#include <cmath>

#include "core/image.h"
#include "core/numeric.h"
#include "ops/generators/noise.h"
#include "scene3d/primitives.h"
#include "scene3d/raycast.h"
#include "scene3d/textures.h"
#include "services/filmstate.h"
#include "tests/scene3d/scenetest.h"

namespace {

class TextureTest : public SceneTest {};

const Vec3 Red = {1, 0, 0}, Green = {0, 1, 0}, Blue = {0, 0, 1}, Grey = {0.5, 0.5, 0.5};

// The result starts as Grey, which none of the three texture colours is, so a selector that leaves
// its output alone can be told from one that picks a colour.
Vec3 Colour(int32_t kind, float p1, float p2, float p3, Vec3 point)
{
    Vec3 out = Grey;
    TextureColor(&out, Red, Green, Blue, TextureBlock{kind, p1, p2, p3}, point, 1);
    return out;
}

void ExpectColour(Vec3 got, Vec3 want, const char* what)
{
    EXPECT_NEAR(got.X, want.X, 1e-9) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-9) << what;
    EXPECT_NEAR(got.Z, want.Z, 1e-9) << what;
}

TEST_F(TextureTest, CheckerSpotsAndSpecksPickTheirColours)
{
    // Checker of 0.5 on flag-1 points: four squares over x and z in -1..1.
    ExpectColour(Colour(9, 0.5f, 0, 0, V3(-0.5, 0, -0.5)), Green, "x<0 z<0");
    // Green stands for an even sum of the two cell indices and Red for an odd one. A step of one
    // cell in x alone therefore flips the colour, and a step in both x and z brings it back.
    ExpectColour(Colour(9, 0.5f, 0, 0, V3(0.5, 0, -0.5)), Red, "x>=0 z<0");
    ExpectColour(Colour(9, 0.5f, 0, 0, V3(0.5, 0, 0.5)), Green, "x>=0 z>=0");
    // One cell further left than the first case has to flip from Green to Red. The index is
    // negative there, so its size is what counts towards the odd or even sum.
    ExpectColour(Colour(9, 0.5f, 0, 0, V3(-1.5, 0, -0.5)), Red, "negative cells count |floor|");
    ExpectColour(Colour(9, 0.0f, 0, 0, V3(0.3, 0, 0.7)), Green, "a zero cell is one cell");
    ExpectColour(Colour(10, 1, 0, 0, V3(0.2, 0.3, 0.4)), Green, "spots of size 0");
    ExpectColour(Colour(10, 0, 0.5f, 0, V3(0, 0, 0)), Green, "p1 = 0 is one huge cell");
    ExpectColour(Colour(10, 1, 0.1f, 0, V3(-0.8, -0.8, -0.8)), Red, "inside a spot");
    // Specks at a whole lattice point: noise 0 + 0.5 against p1.
    ExpectColour(Colour(1, 0.6f, 1, 0, V3(0, 0, 0)), Red, "specks below p1");
    ExpectColour(Colour(1, 0.4f, 1, 0, V3(0, 0, 0)), Green, "specks above p1");
    ExpectColour(Colour(0, 0, 0, 0, V3(0, 0, 0)), Grey, "no texture");
    ExpectColour(Colour(11, 0, 0, 0, V3(0, 0, 0)), Grey, "unknown selector");
}

TEST_F(TextureTest, WaveTexturesFollowTheirFormulas)
{
    const double twoPi = 6.283185308;
    Vec3 p = V3(0.1, 0.3, 0);
    // Each sine is moved from -1..1 to 0..1 to serve as a blend weight. At x = 0.1 and frequency 2
    // the sine is about 0.951, so a is about 0.976; at y = 0.3 it is about -0.588, so b is about
    // 0.206.
    double a = (sin(twoPi * 0.1 * 2) + 1) / 2, b = (sin(twoPi * 0.3 * 2) + 1) / 2;
    ExpectColour(Colour(2, 1, 2, 0, p), V3(a, 1 - a, 0), "sinex");
    // The x wave blends Red with Green and the y wave blends Red with Blue, each at half strength.
    // Red therefore collects both weights, 0.5 * (0.976 + 0.206), about 0.591.
    ExpectColour(Colour(3, 0.5f, 2, 0, p), V3(0.5 * (a + b), 0.5 * (1 - a), 0.5 * (1 - b)), "sinexy");
    // Turbulence below frequency 1 is none: marble and wood become plain bands.
    double ripple = sqrt(0.7071 * sqrt(sin((0.3 + 1) / 2 * 3.141592654) + 1));
    // The sine plus 1 reaches at most 2 and its root about 1.414, so the factor 0.7071 keeps the
    // weight within 0..1. For y = 0.3 the sine of 0.65 pi is about 0.891, which makes the ripple
    // about 0.986.
    ExpectColour(Colour(5, 1, 0.5f, 0, p), V3(ripple, 1 - ripple, 0), "marble bands");
    // The wood bands run along x + y here. With 0.1 + 0.3 = 0.4 the sine is about 0.588 and the
    // weight about 0.944.
    double wood = sqrt(0.7071 * sqrt(sin((0.1 + 0.3) * 3.141592654 * 2) + 1));
    ExpectColour(Colour(6, 1, 0.5f, 2, p), V3(wood, 1 - wood, 0), "wood bands");
    // Cloud: whitened towards 1 above p3, and p3 = 1 whitens nothing.
    ExpectColour(Colour(4, 0.5f, 1, 1, V3(0, 1, 0)), Green, "cloud p3 1");
}

TEST_F(TextureTest, IrisIsMirrorSymmetricAndTurnsOuterOutside)
{
    for (double y : {-0.4, 0.2, 0.6}) {   // whole lattice points: noise 0 on both sides
        Vec3 left = Colour(8, 2, 0, 0.5f, V3(-0.2, y, 0)), right = Colour(8, 2, 0, 0.5f, V3(0.2, y, 0));
        ExpectColour(left, right, "mirror in x");
    }
    ExpectColour(Colour(8, 2, 0, 0.2f, V3(0.9, 0, 0)), Blue, "outside the disc");
}

TEST_F(TextureTest, NamesFillTheirBlocks)
{
    // The kind starts at 7, a number none of the names below gives, so a lookup that failed to
    // write it would show.
    TextureBlock block = {7, 0, 0, 0};
    int32_t flags[TEXTURE_FLAGS] = {0, 0, 0, 0};
    const float numbers[3] = {1, 2, 3};
    // The name is in capitals to show that case does not matter. The three numbers go to P1, P2
    // and P3 in order.
    TextureBlockFromName(&block, flags, "MARBLE", numbers, TEXTURE_LIST_COLOR);
    EXPECT_EQ(block.Kind, 5);
    EXPECT_EQ(block.P3, 3.0f);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 4);
    // Selectors are numbered per list, so a kind means nothing without the list it came from: 2 is
    // a sine wave among the colours but noise among the blends.
    TextureBlockFromName(&block, flags, "plasma", numbers, TEXTURE_LIST_NORMAL);
    EXPECT_EQ(block.Kind, 4);
    TextureBlockFromName(&block, flags, "noise", numbers, TEXTURE_LIST_BLEND);
    EXPECT_EQ(block.Kind, 2);
    // Marble is a colour texture and no blend. An unknown name sets the kind to 0 and clears the
    // four flags, while P2 still holds its number.
    TextureBlockFromName(&block, flags, "marble", numbers, TEXTURE_LIST_BLEND);
    EXPECT_EQ(block.Kind, 0);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 0);
    EXPECT_EQ(block.P2, 2.0f);
}

TEST_F(TextureTest, NormalTexturesPerturbAndNormalise)
{
    Vec3 n = V3(0, 0, -1);
    NormalTexture(&n, V3(0, 0, 0), TextureBlock{2, 1, 1, 1}, V3(0.5, 0, 0.25), 1);
    // The sines of the point's coordinates are added to the old normal before normalising: x is 0
    // + sin(0.5), about 0.479, and z is sin(0.25) - 1, about -0.753. Dividing by the length, about
    // 0.892, gives roughly (0.537, 0, -0.843).
    Vec3 want = V3(sin(0.5), 0, sin(0.25) - 1);
    want = V3Scale(want, 1 / V3Length(want));
    ExpectColour(n, want, "sines");
    n = V3(0, 0, -1);
    NormalTexture(&n, V3(0, 0, 0), TextureBlock{9, 1, 1, 1}, V3(0.5, 0, 0.25), 1);
    ExpectColour(n, V3(0, 0, -1), "unknown selector only normalises");
    // This normal is exactly what the sine at x = 0.5 adds, with the sign turned, so the sum has
    // length 0 and cannot be normalised. The result is then the fixed vector with 0.01 in each
    // component.
    n = V3(-sin(0.5), 0, 0);
    NormalTexture(&n, V3(0, 0, 0), TextureBlock{2, 1, 0, 1}, V3(0.5, 0, 0), 1);
    ExpectColour(n, V3(0.01, 0.01, 0.01), "a cancelled normal");
    // Dunes stand still whatever the frame.
    Vec3 first = V3(0, 1, 0), later = V3(0, 1, 0);
    TimeLineModel.FrameCount = 10;
    NormalTexture(&first, V3(0, 0, 0), TextureBlock{3, 0.5f, 1, 1}, V3(0.1, 0.2, 0.3), 1);
    // The point, the block and the starting normal are the same in both calls; only the current
    // frame has moved.
    TimeLineCurrentFrame = 6;
    NormalTexture(&later, V3(0, 0, 0), TextureBlock{3, 0.5f, 1, 1}, V3(0.1, 0.2, 0.3), 1);
    ExpectColour(first, later, "dunes");
}

TEST_F(TextureTest, BlendWeightsAreZeroOrOneOnTheChecker)
{
    // The weight follows the colour checker at the same points: 1 on the square that is Red there
    // and 0 on the one that is Green.
    EXPECT_EQ(TextureBlendWeight(V3(0, 0, 0), TextureBlock{1, 0.5f, 0, 0}, V3(0.5, 0, -0.5), 1), 1.0);
    EXPECT_EQ(TextureBlendWeight(V3(0, 0, 0), TextureBlock{1, 0.5f, 0, 0}, V3(-0.5, 0, -0.5), 1), 0.0);
    // Noise at or below p2 gives exactly 0.
    EXPECT_EQ(TextureBlendWeight(V3(0, 0, 0), TextureBlock{2, 1, 0.6f, 1}, V3(-1, -1, -1), 1), 0.0);
    // The noise of 0 is raised to 0.5, and what lies above p2 is stretched to fill 0..1: (0.5 -
    // 0.25) / (1 - 0.25) = 1/3.
    EXPECT_EQ(TextureBlendWeight(V3(0, 0, 0), TextureBlock{2, 1, 0.25f, 1}, V3(-1, -1, -1), 1), 1.0 / 3);
    EXPECT_EQ(TextureBlendWeight(V3(0, 0, 0), TextureBlock{5, 1, 1, 1}, V3(0, 0, 0), 1), 0.0);
}

TEST_F(TextureTest, SeedNoiseReseedsTheGeneratorAndAsksForTables)
{
    // The flag is cleared first, so that the 1 seen below must come from SeedNoise itself.
    NoiseTablesPending = 0;
    SeedNoise(42);
    EXPECT_EQ(NoiseTablesPending, 1);
    int32_t first = RandomNext();
    SeedNoise(42);
    EXPECT_EQ(RandomNext(), first);
    // The scene tag drops the fraction, so 42.7 seeds as 42 and the generator gives the same first
    // number as the direct calls.
    ASSERT_EQ(ParseScene("<seed 42.7>"), 0);
    EXPECT_EQ(RandomNext(), first);
}

// A locked RGBA image of w x h from a pixel function.
ImageRecord* MakeMap(int32_t w, int32_t h, uint8_t (*value)(int32_t x, int32_t y, int c), int alpha)
{
    // The image is handed back still locked, and the caller has to destroy it. Channel 0 is red
    // and channel 3 is alpha.
    ImageRecord* image = ImageCreate(w, h, "map");
    ImageLock(image);
    image->HasAlpha = (int16_t)alpha;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            for (int c = 0; c < 4; c++) ImagePixel(image, x, y)[c] = value(x, y, c);
    return image;
}

TEST_F(TextureTest, SphereImageMapsRunFromTopToBottom)
{
    // Red holds the row number times 30, so a colour read back names its row. The last row gives 7
    // * 30 = 210, which still fits a byte.
    ImageRecord* map = MakeMap(8, 8, [](int32_t, int32_t y, int c) { return (uint8_t)(c == 0 ? y * 30 : 255); }, 0);
    SceneObject* s = makesphere("s", 0, 0, 0, 2, 0, 1);
    SurfaceTrait trait = {};
    trait.Color[0] = Grey;
    trait.ImageScale[0] = trait.ImageScale[1] = trait.ImageScale[2] = 1;
    ApplySurface(s, &trait);
    // The map is attached after ApplySurface, directly on the object, so the test needs no image
    // file.
    s->HasImageMap = 1;
    s->ImageMap = map;
    Vec3 n = V3(0, 1, 0), colour;
    float tr;
    SphereColor(s, nullptr, &n, V3(0, 2, 0), &tr, &colour);   // local y = +0.5
    EXPECT_EQ(colour.X, 0.0);
    SphereColor(s, nullptr, &n, V3(0, -2, 0), &tr, &colour);
    // The lowest point of the sphere must land on the last row, 7, and not on a row 8 past the end
    // of the image.
    EXPECT_NEAR(colour.X, 7 * 30 / 255.0, 1e-12);
    ImageDestroy(map);
}

TEST_F(TextureTest, TriangleAndRectMapsAndColours)
{
    SurfaceTrait trait = {};
    trait.Color[0] = Red;
    trait.Color[1] = Green;
    trait.Color[2] = Blue;
    trait.ImageScale[0] = trait.ImageScale[1] = trait.ImageScale[2] = 1;
    trait.TileU = trait.TileV = 1;
    SceneObject* tri = maketriangle("t", V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 0), V3(0, 0, 0),
                                    V3(0, 0, 0), 0, 1);
    ApplySurface(tri, &trait);
    Vec3 n = tri->FaceNormal, colour;
    float tr;
    // TriColor takes the position inside the triangle from these two globals, not from the point
    // argument, so they have to be set before each call.
    HitU = 0.25;
    HitV = 0.5;
    TriColor(tri, nullptr, &n, V3(0, 0, 0), &tr, &colour);
    // The three corner weights sum to 1. Blue takes HitV = 0.5, and Red and Green get 0.25 each.
    ExpectColour(colour, V3(0.25, 0.25, 0.5), "vertex blend");
    // An image map scaled by 2 covers only the half near the first corner.
    ImageRecord* map = MakeMap(4, 4, [](int32_t, int32_t, int c) { return (uint8_t)(c == 3 ? 0 : 255); }, 1);
    tri->HasImageMap = 1;
    tri->ImageMap = map;
    tri->ImageScale = V3(2, 2, 1);
    // HitU and HitV sum to more than 1, which no point inside a triangle has. That does no harm
    // here, since the case looks only at the mapping.
    HitU = 0.9;
    HitV = 0.9;   // v = 1 - 0.9 = 0.1, u = 0.9: u / 2 inside
    TriColor(tri, nullptr, &n, V3(0, 0, 0), &tr, &colour);
    ExpectColour(colour, V3(1, 1, 1), "mapped");
    // The alpha byte is 0, and transparency is its opposite, so the texel reports 1.
    EXPECT_EQ(tr, 1.0f);   // a fully transparent texel
    HitV = 0.0;            // v = 1: v / 2 = 0.5 still inside; u = 0.9
    HitU = 0.0;
    tri->ImageScale = V3(0.5, 0.5, 1);   // 1 / 0.5 = 2: outside
    TriColor(tri, nullptr, &n, V3(0, 0, 0), &tr, &colour);
    ExpectColour(colour, Red, "outside the map keeps Color0");
    // A rect map tiled three times along its first side repeats.
    SceneObject* rect = makerect("r", V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0), 0, 1, 0, 0, 0);
    ApplySurface(rect, &trait);
    ImageRecord* ramp = MakeMap(7, 3, [](int32_t x, int32_t, int c) { return (uint8_t)(c == 0 ? x * 40 : 0); }, 0);
    rect->HasImageMap = 1;
    rect->ImageMap = ramp;
    rect->TileU = 3;
    double reds[2];
    for (int i = 0; i < 2; i++) {
        // The two samples differ by 2 / 6 = 1/3 in ur. Three tiles make that exactly one whole
        // tile, so both fall on the same place in the ramp.
        HitU = 0.05 + i / 6.0;   // ur = 2 HitU - 0.5: one third of the side apart
        HitV = 0.25;
        RectColor(rect, nullptr, &n, V3(0, 0, 0), &tr, &colour);
        reds[i] = colour.X;
    }
    EXPECT_NEAR(reds[0], reds[1], 1e-9);
    // Two black samples would also be equal, so the red has to be above 0 for the repeat to mean
    // anything.
    EXPECT_GT(reds[0], 0.0);
    // The triangle and the rect still point at these maps, so neither may be coloured after this.
    ImageDestroy(map);
    ImageDestroy(ramp);
}

}  // namespace
