// Enlarge, Reduce, Clip, Extend, SPercent and SPixel: the image exchange field by field, Extend
// against numpy's pad, Clip against pamcut, the replace paths undone byte for byte, new
// images beside an untouched action image, and layered images that survive every replace.
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "areas/selection.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/vectorpath.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/cliprows.h"
#include "ops/geometry/exchange.h"
#include "ops/geometry/geometryops.h"
#include "ops/operationsettings.h"
#include "services/settings.h"
#include "tests/ops/filtertest.h"

namespace {

// Colour depends on both coordinates, so shifted or swapped rows and columns show. As 37 is odd,
// red differs between any two columns of an image up to 256 wide.
uint32_t Pattern(int32_t x, int32_t y)
{
    return (uint32_t)(x * 37 % 256) | (uint32_t)(y * 53 % 256) << 8 | (uint32_t)((x * y * 11) % 256) << 16 | 0xFF000000u;
}

class ResizeTest : public FilterTest {
protected:
    // Puts the globals of the six operations back to known values. Enlarge, Reduce and Extend
    // start with replacing on, while Clip, SPercent and SPixel start by making a new image, so a
    // test that needs the other way sets it after this call. The area mode is the entire image
    // because Extend refuses to run in the rectangle mode.
    void SetUp() override
    {
        FilterTest::SetUp();
        AreaToolMode = AREA_ENTIRE;
        EnlPlace = RedPlace = 1;
        EnlargeConstantZoom = ReduceConstantZoom = 0;
        ExtendReplicate = 0, ExtendReplace = 1, ExtendDirection = 2, ExtendAmount = 20;
        ExtendEdgeColor[0] = 0, ExtendEdgeColor[1] = 0, ExtendEdgeColor[2] = 255;
        ClipAssignSource = 1, ClipDisplay = 1, ClipReplaceImage = 0;
        ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1, SPercentInPlace = 0;
        ScalePixelX = ScalePixelY = 256, ScalePixelPriority = 1, SPixelInPlace = 0;
    }
    // Keeps three bytes of each four, giving the layout of a PPM body. The length must be a
    // multiple of four, as Pixels delivers it.
    static std::string Rgb(const std::string& rgba)
    {
        std::string s;
        for (size_t i = 0; i < rgba.size(); i += 4) s += rgba.substr(i, 3);
        return s;
    }
    static std::string Alpha(const std::string& rgba)
    {
        std::string s;
        for (size_t i = 3; i < rgba.size(); i += 4) s += rgba[i];
        return s;
    }
    // The view's image after the run, or the newest image when the run made one.
    static ImageRecord* Result(int32_t view) { return OpMadeNewImage ? OpResultImage : ImageOf(view); }
};

// ---- The exchange ----

struct Field {
    // One member of ImageRecord as a byte range, so that members of different types can be
    // compared with memcmp in a single loop.
    size_t Offset, Size;
    int Buffers, Contents;   // swapped by ExchangeImageBuffers, by ExchangeImageContents
};
#define F(name, b, c) {offsetof(ImageRecord, name), sizeof(ImageRecord::name), b, c}
// The rows fall into three groups: swapped by both functions, swapped only with the contents, and
// swapped by neither. The check walks this table alone, so a member added to ImageRecord is not
// covered until it gets a row with the right two flags.
const Field Fields[] = {
    F(Width, 1, 1), F(Height, 1, 1), F(PixelHandle, 1, 1), F(RowTableHandle, 1, 1), F(Pixels, 1, 1),
    F(RowOffsets, 1, 1), F(HasAlpha, 1, 1), F(LockCount, 1, 1), F(XResNum, 1, 1), F(XResDen, 1, 1),
    F(YResNum, 1, 1), F(YResDen, 1, 1), F(IsMaster, 0, 1), F(IsLayer, 0, 1), F(LayerNumber, 0, 1),
    F(OffsetX, 0, 1), F(OffsetY, 0, 1), F(TransferMode, 0, 1), F(Flags, 0, 1), F(Opacity, 0, 1),
    F(LayersChanged, 0, 1), F(Master, 0, 1), F(Layers, 0, 1), F(LayerReserved1, 0, 1),
    F(Name, 0, 0), F(MasterName, 0, 0), F(PaletteRed, 0, 0), F(Factor, 0, 0), F(LayerReserved2, 0, 0),
    F(Origin, 0, 0), F(OriginX, 0, 0), F(OriginY, 0, 0), F(FileName, 0, 0), F(Annotation, 0, 0),
    F(FormatName, 0, 0), F(ChangeCount, 0, 0), F(AnimFrame, 0, 0), F(Author, 0, 0), F(Copyright, 0, 0),
};
#undef F

TEST(ImageExchange, EveryListedFieldSwapsOnceAndTheRestStay)
{
    for (int contents = 0; contents <= 1; contents++) {
        // These records hold raw byte patterns, not images. Their pointers and handles are
        // meaningless, so the exchange functions may move them but must not follow them.
        ImageRecord a, b;
        memset(&a, 0x11, sizeof a);
        memset(&b, 0x22, sizeof b);
        // Distinct bytes per field so a field swapped twice, or with its neighbour, shows.
        for (size_t i = 0; i < sizeof a; i++) ((uint8_t*)&a)[i] = (uint8_t)(i * 7 + 1), ((uint8_t*)&b)[i] = (uint8_t)(i * 13 + 5);
        ImageRecord a0 = a, b0 = b;
        EXPECT_EQ(contents ? ExchangeImageContents(&a, &b) : ExchangeImageBuffers(&a, &b), 0);
        for (const Field& f : Fields) {
            // A swapped field must equal the other record's old bytes and an unswapped one its
            // own. A field swapped twice ends up with its own bytes again and so fails the first
            // of these.
            int swapped = contents ? f.Contents : f.Buffers;
            const uint8_t* wantA = (const uint8_t*)(swapped ? &b0 : &a0) + f.Offset;
            const uint8_t* wantB = (const uint8_t*)(swapped ? &a0 : &b0) + f.Offset;
            EXPECT_EQ(memcmp((uint8_t*)&a + f.Offset, wantA, f.Size), 0) << "field at " << f.Offset << " contents " << contents;
            EXPECT_EQ(memcmp((uint8_t*)&b + f.Offset, wantB, f.Size), 0) << "field at " << f.Offset << " contents " << contents;
        }
    }
}

// ---- Extend against numpy ----

const char* PadScript = R"(
import sys, numpy as np
w, h, n, d, rep, r, g, b = map(int, sys.argv[1:9])
img = np.fromfile(sys.argv[9], np.uint8).reshape(h, w, 4)[:, :, :3]
m = np.fromfile(sys.argv[10], np.uint8).reshape(h, w)
pw = [((n, 0), (0, 0)), ((0, 0), (0, n)), ((0, n), (0, 0)), ((0, 0), (n, 0))][d]
if rep:
    rgb = np.pad(img, pw + ((0, 0),), mode='edge')
else:
    rgb = np.pad(img, pw + ((0, 0),), mode='constant')
    strip = np.zeros(rgb.shape[:2], bool)
    if d == 0: strip[:n, :] = True
    if d == 1: strip[:, w:] = True
    if d == 2: strip[h:, :] = True
    if d == 3: strip[:, :n] = True
    rgb[strip] = (r, g, b)
a = np.pad(m, pw, mode='edge')
if not rep and d == 0: a[:n, :] = m[np.minimum(np.arange(n), h - 1), :]
if not rep and d == 3: a[:, :n] = m[:, np.minimum(np.arange(n), w - 1)]
out = np.dstack([rgb, a])
out[a == 0] = 0
sys.stdout.buffer.write(out.astype(np.uint8).tobytes())
)";

// Runs each side, with and without replication, at two amounts and compares the RGBA bytes with
// the script's output. An amount of 12 exceeds both the width 9 and the height 7, so the strip is
// larger than the image and the script's clamped indices for the top and left strips come into
// play.
TEST_F(ResizeTest, ExtendMatchesNumpyPadOnEverySide)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1")) GTEST_SKIP() << "numpy missing";
    std::string script = WriteBytes(PadScript, ".py");
    for (int32_t direction = 0; direction < 4; direction++)
        for (int32_t replicate = 0; replicate <= 1; replicate++)
            for (int32_t amount : {3, 12}) {
                SetUp();
                ExtendDirection = direction, ExtendReplicate = replicate, ExtendAmount = amount;
                // Three different values, so exchanged channels would show. The same numbers are
                // written out in the script's arguments below and must be changed together with
                // these.
                ExtendEdgeColor[0] = 10, ExtendEdgeColor[1] = 20, ExtendEdgeColor[2] = 250;
                int32_t view = MakeView(9, 7, Pattern, 1);   // its own alpha is not carried over
                // Zero where x + 2y is a multiple of 5 or x + y a multiple of 7, otherwise a step
                // of 40 up to 240. The result's alpha comes from this mask, and the script clears
                // the colour as well wherever that alpha is 0.
                auto mask = [](int32_t x, int32_t y) { return (uint8_t)((x + 2 * y) % 5 ? 40 * ((x + y) % 7) : 0); };
                SetMask(view, mask);
                // Saved before the run, because Extend replaces the image in place and the script
                // needs the old pixels.
                std::string in = WriteBytes(Pixels(ImageOf(view)));
                std::string m;
                for (int32_t y = 0; y < 7; y++)
                    for (int32_t x = 0; x < 9; x++) m += (char)mask(x, y);
                std::string maskFile = WriteBytes(m);
                WorkMethod = 1;
                CurrentOpId = 3214;
                ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
                ImageRecord* image = ImageOf(view);
                // Odd directions are right (1) and left (3) and add to the width; even ones are
                // top (0) and bottom (2) and add to the height.
                EXPECT_EQ(image->Width, direction % 2 ? 9 + amount : 9);
                EXPECT_EQ(image->Height, direction % 2 ? 7 : 7 + amount);
                std::string out = Temp(".out");
                char args[160];
                // The order follows the script's argv: width, height, amount, direction,
                // replicate, the three colour values, then the image file and the mask file. The
                // buffer cuts off anything past 159 characters, so the temporary paths have to
                // stay short.
                snprintf(args, sizeof args, "9 7 %d %d %d 10 20 250 %s %s > %s", (int)amount, (int)direction, (int)replicate,
                         in.c_str(), maskFile.c_str(), out.c_str());
                ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + args).c_str()), 0);
                EXPECT_EQ(Pixels(image), FileText(out)) << "direction " << direction << " replicate " << replicate;
            }
}

// The fixture selects the entire mode, so only the change to the rectangle mode can cause this
// refusal. It must bring message 109 and leave the height at 4.
TEST_F(ResizeTest, ExtendOutsideTheEntireModeIsRefused)
{
    int32_t view = MakeView(6, 4, Pattern);
    AreaToolMode = AREA_RECT;
    CurrentOpId = 3214;
    EXPECT_NE(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(ImageOf(view)->Height, 4);
    EXPECT_EQ(MessagesShown(), std::vector<int>{109});
}

// Amounts from scripts and settings files are not held to the row's range: a new size past
// 32 bits or past the image limit is refused with message 70 and the image stays as it was.
// (A width of 16 + INT32_MAX - 8 wraps to a negative int: unchecked, that became a 1-pixel-wide
// image reported as applied.)
TEST_F(ResizeTest, ExtendRefusesANewSizeBeyondTheImageLimit)
{
    // INT32_MAX - 8 overflows a 32-bit size on either axis: 12 rows plus that amount is INT32_MAX
    // + 4. An amount of 40000000 still fits in 32 bits, so those two cases depend on the image
    // limit instead of the overflow check.
    struct Case {
        int32_t Direction, Amount;
    } cases[] = {{1, INT32_MAX - 8}, {3, INT32_MAX - 8}, {2, INT32_MAX - 8}, {2, 40000000}, {1, 40000000}};
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(16, 12, Pattern);
        SelectAll(view);
        std::string before = Pixels(ImageOf(view));
        ExtendDirection = c.Direction, ExtendAmount = c.Amount;
        CurrentOpId = 3214;
        EXPECT_NE(RunOperationOnView(nullptr, view), 0) << c.Direction << " " << c.Amount;
        ImageRecord* image = ImageOf(view);
        EXPECT_EQ(image->Width, 16) << c.Direction << " " << c.Amount;
        EXPECT_EQ(image->Height, 12) << c.Direction << " " << c.Amount;
        EXPECT_EQ(Pixels(image), before) << c.Direction << " " << c.Amount;
        // A refused run must not count as a change to the image either.
        EXPECT_EQ(image->ChangeCount, 0);
        EXPECT_EQ(MessagesShown(), std::vector<int>{70}) << c.Direction << " " << c.Amount;
    }
}

// ---- Clip against pamcut ----

TEST_F(ResizeTest, ClipMatchesPamcutWithTheMaskAsAlpha)
{
    if (std::system("pamcut -version >/dev/null 2>&1")) GTEST_SKIP() << "netpbm missing";
    // An inner box of 7 x 5, the whole image with alpha in use, and a box of one pixel whose edges
    // coincide.
    struct Case {
        int32_t Left, Top, Right, Bottom, HasAlpha;
    } cases[] = {{2, 1, 8, 5, 0}, {0, 0, 11, 7, 1}, {5, 3, 5, 3, 0}};
    for (const Case& c : cases) {
        SetUp();
        // Clearing the top bit stores alpha 0x7F in every pixel. Without HasAlpha that stored
        // value must be ignored and count as 255, which the expected alpha further down relies on.
        int32_t view = MakeView(12, 8, [](int32_t x, int32_t y) { return Pattern(x, y) & 0x7FFFFFFFu; }, c.HasAlpha);
        auto mask = [](int32_t x, int32_t y) { return (uint8_t)(x % 3 ? 255 : x * 20 + y); };
        SetMask(view, mask);
        std::string ppm = "P6\n12 8\n255\n" + Rgb(Pixels(ImageOf(view)));
        std::string in = WriteBytes(ppm, ".ppm"), out = Temp(".ppm");
        char command[256];
        // The right and bottom edges are inclusive for pamcut just as they are in SelectionBox, so
        // the numbers go over without adding one.
        snprintf(command, sizeof command, "pamcut -left=%d -top=%d -right=%d -bottom=%d %s > %s 2>/dev/null", (int)c.Left,
                 (int)c.Top, (int)c.Right, (int)c.Bottom, in.c_str(), out.c_str());
        ASSERT_EQ(std::system(command), 0);
        std::string cut = FileText(out);
        SelectionBox[0] = c.Left, SelectionBox[1] = c.Top, SelectionBox[2] = c.Right, SelectionBox[3] = c.Bottom;
        // Taken before the run, which uses up the next number for the name of the clip.
        const int32_t number = NewImageNumber + 1;
        CurrentOpId = 3171;
        ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
        ImageRecord* clip = OpResultImage;
        ASSERT_TRUE(OpMadeNewImage);
        ASSERT_EQ(clip->Width, c.Right - c.Left + 1);
        ASSERT_EQ(clip->Height, c.Bottom - c.Top + 1);
        std::string got = Pixels(clip);
        // Counting back from the end skips the PPM header whatever its length. For the 7 x 5 box,
        // 140 RGBA bytes mean the last 105 bytes of the file.
        EXPECT_EQ(Rgb(got), cut.substr(cut.size() - got.size() / 4 * 3));
        std::string alpha;
        for (int32_t y = c.Top; y <= c.Bottom; y++)
            for (int32_t x = c.Left; x <= c.Right; x++) {
                // The product is divided by 255 and rounded down. In the case with alpha, the
                // pixel at (3, 2) has mask 62, so 127 * 62 / 255 gives 30.
                uint32_t a = c.HasAlpha ? 0x7F : 255, m = mask(x, y);
                alpha += (char)(m ? a * m / 255 : 0);
            }
        EXPECT_EQ(Alpha(got), alpha);
        EXPECT_EQ(SourceImage, clip);   // "Assign the Result as Source"
        EXPECT_EQ(std::string(clip->Name), "NEW_" + std::to_string(number));
    }
}

// Every alpha beside every mask value, in rows of every length to 300 from every alignment,
// so that each vector path has a head and a tail, on every path: the colour as it was and the
// alpha times the mask over 255.
TEST_F(ResizeTest, ClipRowsGiveEveryAlphaTimesEveryMaskOnEveryPath)
{
    std::vector<uint8_t> in(65536 * 4), mask(65536);
    // The high byte of i becomes the alpha and the low byte the mask, so 65536 pixels hold each
    // pair once. The multiplication scatters the colour bits, so a pixel written in the wrong
    // place is noticed.
    for (uint32_t i = 0; i < 65536; i++) {
        const uint32_t word = (i >> 8) << 24 | (i * 2654435761u >> 8 & 0xFFFFFF);
        memcpy(&in[i * 4], &word, 4);
        mask[i] = (uint8_t)i;
    }
    // Starts with the scalar path and goes no further than this processor supports, since running
    // a higher path would execute instructions it lacks.
    for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
        VectorPathLimit = path;
        for (int hasAlpha = 0; hasAlpha <= 1; hasAlpha++) {
            // The filler makes pixels that a path skips stand out. Row lengths then run 1, 2, 3 up
            // to 300 and start over, so rows begin at pixels 0, 1, 3, 6 and so on; the last row is
            // cut to end at 65536.
            std::vector<uint8_t> out(in.size(), 0xAB);
            for (int32_t at = 0, w = 1; at < 65536; at += w, w = w % 300 + 1)
                ClipMaskRow(&out[(size_t)at * 4], &in[(size_t)at * 4], &mask[at], at + w > 65536 ? 65536 - at : w,
                            hasAlpha);
            for (uint32_t i = 0; i < 65536; i++) {
                uint32_t got, was;
                memcpy(&got, &out[i * 4], 4);
                memcpy(&was, &in[i * 4], 4);
                // The expected value is worked out here and not taken from the scalar path, so
                // that path is tested too. Alpha 128 under mask 128 gives 16384 / 255, rounded
                // down to 64.
                const uint32_t a = hasAlpha ? was >> 24 : 255;
                ASSERT_EQ(got, (was & 0xFFFFFFu) | (a * mask[i] / 255) << 24)
                    << "alpha " << a << " mask " << (int)mask[i] << " path " << VectorPathName(path);
            }
        }
    }
    // The limit is a global; raising it again keeps later tests from being held to the last path
    // tried here.
    VectorPathLimit = VECTOR_AVX512;
}

// ---- Replace and undo ----

struct ReplaceCase {
    const char* Name;
    int32_t OpId;
    std::function<void(int)> Set;   // the settings, with Replace on or off
    int32_t Width, Height;          // the result's size on a 20 x 10 image
};

// The sizes follow from a 20 x 10 image that is wholly selected: Extend adds 4 columns on the
// right, Clip keeps the full size, SPercent with priority 1 applies 150 percent to both sides, and
// SPixel with priority 1 derives the height 20 from the width 40.
std::vector<ReplaceCase> ReplaceCases()
{
    return {
        {"Enlarge", 3173, [](int on) { EnlPlace = on, EnlargeXDim = 33, EnlargeYDim = 17; }, 33, 17},
        {"Reduce", 3174, [](int on) { RedPlace = on, ReduceXDim = 9, ReduceYDim = 5; }, 9, 5},
        {"Extend", 3214, [](int on) { ExtendReplace = on, ExtendDirection = 1, ExtendAmount = 4; }, 24, 10},
        {"Clip", 3171, [](int on) { ClipReplaceImage = on; }, 20, 10},
        {"SPercent", 3242, [](int on) { SPercentInPlace = on, ScalePercentX = 150, ScalePercentPriority = 1; }, 30, 15},
        {"SPixel", 3243, [](int on) { SPixelInPlace = on, ScalePixelX = 40, ScalePixelPriority = 1; }, 40, 20},
    };
}

// The undo level takes the image's old pixel block itself (no copy is made), with the area
// transparency's pending alpha laid in when there is one.
TEST_F(ResizeTest, ReplaceThenUndoBringsBackTheOldSizeAndPixels)
{
    for (const ReplaceCase& c : ReplaceCases())
        for (int pending = 0; pending <= 1; pending++) {
            SetUp();
            int32_t view = MakeView(20, 10, Pattern);
            ImageRecord* image = ImageOf(view);
            std::string before = Pixels(image);
            if (pending) {
                PendingAlphaPlane = (uint8_t*)MemAlloc(20 * 10, "alpha plane");
                ASSERT_NE(PendingAlphaPlane, nullptr);
                // The same value goes into the plane and into the alpha bytes of the expected
                // pixels. Undo therefore has to bring back the pending alpha and not the 255
                // stored in the image; pixel 40, for example, gets 280 - 256 = 24.
                for (int32_t i = 0; i < 20 * 10; i++) PendingAlphaPlane[i] = before[(size_t)i * 4 + 3] = (char)(i * 7);
                PendingAlphaWidth = 20, PendingAlphaHeight = 10;
            }
            // Noted before the run, since afterwards the image has a new block and this handle
            // should be found in the undo level.
            const uint32_t oldBlock = image->PixelHandle;
            c.Set(1);
            SelectAll(view);
            CurrentOpId = c.OpId;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << c.Name;
            EXPECT_FALSE(OpMadeNewImage) << c.Name;
            // Replacing keeps the ImageRecord itself and changes what it holds, so pointers to the
            // record stay valid.
            EXPECT_EQ(ImageOf(view), image) << c.Name;
            EXPECT_EQ(image->Width, c.Width) << c.Name;
            EXPECT_EQ(image->Height, c.Height) << c.Name;
            EXPECT_EQ(UndoStack[0]->PixelHandle, oldBlock) << c.Name;
            // The run uses up the pending plane; one left behind would have the old size and no
            // longer fit the image.
            EXPECT_EQ(PendingAlphaPlane, nullptr) << c.Name;
            ASSERT_EQ(UndoImage(image), 0) << c.Name;
            EXPECT_EQ(image->Width, 20) << c.Name;
            EXPECT_EQ(image->Height, 10) << c.Name;
            EXPECT_EQ(Pixels(image), before) << c.Name << (pending ? ", pending alpha" : "");
        }
}

TEST_F(ResizeTest, WithoutReplaceTheActionImageAndItsUndoStay)
{
    for (const ReplaceCase& c : ReplaceCases()) {
        SetUp();
        int32_t view = MakeView(20, 10, Pattern);
        ImageRecord* image = ImageOf(view);
        // An earlier operation's level must survive the new image's run.
        ASSERT_EQ(CaptureUndo(0, 0, 3, 3, image), 0);
        ImageUnlock(CurrentUndoCapture);
        std::string before = Pixels(image);
        c.Set(0);
        const int32_t first = NewImageNumber + 1;
        // The second pass shows that a repeated run makes another image with the next number and
        // does not reuse the first one.
        for (int run = 0; run < 2; run++) {
            SelectAll(view);
            CurrentOpId = c.OpId;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << c.Name;
            ASSERT_TRUE(OpMadeNewImage) << c.Name;
            ImageRecord* made = OpResultImage;
            EXPECT_EQ(made->Width, c.Width) << c.Name;
            EXPECT_EQ(made->Height, c.Height) << c.Name;
            EXPECT_EQ(std::string(made->Name), "NEW_" + std::to_string(first + run)) << c.Name;
            EXPECT_EQ(made->Origin, image) << c.Name;
            EXPECT_GE(ImageListIndexOf(made), 0) << c.Name;
        }
        EXPECT_EQ(Pixels(image), before) << c.Name;
        // Still the one level captured above: a run that makes a new image adds none to the stack
        // and does not mark the earlier one as undone.
        EXPECT_EQ(UndoLevelCount(), 1) << c.Name;
        EXPECT_EQ(UndoStack[0]->Undone, 0) << c.Name;
    }
}

// A master with one layer; either may be the action image of a replacing run.
TEST_F(ResizeTest, LayeredImagesSurviveEveryReplacePath)
{
    for (const ReplaceCase& c : ReplaceCases())
        for (int layerActs = 0; layerActs <= 1; layerActs++) {
            SetUp();
            int32_t masterView = MakeView(20, 10, Pattern);
            ImageRecord* master = ImageOf(masterView);
            master->IsMaster = 1;
            // The master and its layer are linked by hand: a list on the master, a node whose Data
            // holds the layer's address, and the layer's pointer back to its master.
            ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
            int32_t layerView = MakeView(20, 10, Pattern);
            ImageRecord* layer = ImageOf(layerView);
            ListNode* node = ListAppend(master->Layers);
            node->Data = (uintptr_t)layer;
            // The master's own LayerNumber serves as the counter here, so the layer receives the
            // number after the last one used.
            layer->IsLayer = 1, layer->Master = master, layer->LayerNumber = ++master->LayerNumber;
            // Values picked for the test, so that layer settings lost in the exchange of records
            // would show.
            layer->TransferMode = 3, layer->Opacity = 80, layer->Flags = 1;
            // Kept so that the checks can demand the very same list and node, not merely a list
            // with equal contents.
            ListHeader* list = master->Layers;
            c.Set(1);
            int32_t view = layerActs ? layerView : masterView;
            SelectAll(view);
            CurrentOpId = c.OpId;
            ASSERT_EQ(RunOperationOnView(nullptr, view), 0) << c.Name;
            ImageRecord* acted = ImageOf(view);
            EXPECT_EQ(acted->Width, c.Width) << c.Name;
            EXPECT_EQ(master->IsMaster, 1) << c.Name;
            EXPECT_EQ(master->Layers, list) << c.Name;
            EXPECT_EQ(list->First, node) << c.Name;
            EXPECT_EQ((ImageRecord*)node->Data, layer) << c.Name;
            EXPECT_EQ(layer->IsLayer, 1) << c.Name;
            EXPECT_EQ(layer->Master, master) << c.Name;
            EXPECT_EQ(layer->TransferMode, 3) << c.Name;
            EXPECT_EQ(layer->Opacity, 80) << c.Name;
            // When the layer itself is replaced it must be marked as changed; nothing is asked of
            // this field when the master acts.
            if (layerActs) EXPECT_EQ(layer->LayersChanged, 1u) << c.Name;
            // Undo exchanges the image again, so the list node must still lead to the same layer
            // record afterwards.
            ASSERT_EQ(UndoImage(acted), 0) << c.Name;
            EXPECT_EQ(acted->Width, 20) << c.Name;
            EXPECT_EQ((ImageRecord*)node->Data, layer) << c.Name;
        }
}

// ---- Enlarge, SPercent and SPixel sizes ----

TEST_F(ResizeTest, EnlargeWithConstantZoomScalesTheBoxSizeButResamplesTheWholeImage)
{
    int32_t view = MakeView(64, 48, Pattern);
    EnlargeConstantZoom = 1, EnlargeXSize = EnlargeYSize = 200;
    // The box measures 10 x 5, edges included, so 200 percent gives 20 x 10. Scaling the image's
    // own 64 x 48 would give 128 x 96.
    SelectionBox[0] = 5, SelectionBox[1] = 5, SelectionBox[2] = 14, SelectionBox[3] = 9;
    SetMask(view, [](int32_t, int32_t) { return (uint8_t)255; });
    CurrentOpId = 3173;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    EXPECT_EQ(ImageOf(view)->Width, 20);
    EXPECT_EQ(ImageOf(view)->Height, 10);
    // The mask has to take on the new image size as well, or it would no longer match the pixels
    // it covers.
    EXPECT_EQ(MaskWidth, 20);
    EXPECT_EQ(MaskHeight, 10);
}

// Priority 1 lets X decide, 2 lets Y decide, and other values use each number for its own side. In
// percent, X = 200 gives 100 x 40 from the box; in pixels, a width of 320 gives 320 * 480 / 640 =
// 240 rows. Results are cut to whole numbers: 3 percent of 50 x 20 is 1.5 x 0.6 and becomes 1 x 0.
TEST(ScaleSize, TheTableOfPrioritiesWithAnUnsetPriorityTakenAsXY)
{
    struct Case {
        int Pixelwise;
        int32_t Priority;
        double X, Y;
        double W, H;
    } cases[] = {
        // SPercent: the box (50 x 20) scaled; SPixel: the image's (640 x 480) proportions.
        {0, 1, 200, 50, 100, 40}, {0, 2, 200, 50, 25, 10}, {0, 3, 200, 50, 100, 10}, {0, 0, 200, 50, 100, 10},
        {0, 7, 3, 3, 1, 0},       {1, 1, 320, 99, 320, 240}, {1, 2, 99, 120, 160, 120}, {1, 3, 30, 40, 30, 40},
        {1, 0, 30, 40, 30, 40},
    };
    for (const Case& c : cases) {
        // Neither value can be a result in the table, so an output that is never written fails the
        // comparison.
        double w = -1, h = -1;
        ScaleNewSize(c.Pixelwise, c.Priority, c.X, c.Y, 50, 20, 640, 480, &w, &h);
        EXPECT_EQ(w, c.W) << c.Pixelwise << " priority " << c.Priority;
        EXPECT_EQ(h, c.H) << c.Pixelwise << " priority " << c.Priority;
    }
}

TEST_F(ResizeTest, SPercentRefusesTooSmallAndOversizedResultsWithoutAsking)
{
    struct Case {
        int32_t Percent;
        const char* Box;   // the note box, or "" for message 70
        int Message;
    } cases[] = {{2, "Operation will result in a pathalogically small image.", 0}, {999999, "", 70}};
    // On a 100 x 100 image, 2 percent leaves 2 x 2 pixels, while 999999 percent asks for almost a
    // million pixels per side. The first is refused with a note box and the second with a numbered
    // message.
    for (const Case& c : cases) {
        SetUp();
        int32_t view = MakeView(100, 100, Pattern);
        std::string before = Pixels(ImageOf(view));
        ScalePercentX = ScalePercentY = c.Percent, ScalePercentPriority = 3, SPercentInPlace = 1;
        // An answer of 1 is ready should a dialog ask, yet the run must still fail and leave the
        // image as it was.
        Recorded.DialogAnswer = 1;
        EXPECT_NE(Run(3242, view), 0);
        EXPECT_EQ(ImageOf(view)->Width, 100);
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        if (c.Message) EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message});
        else EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{c.Box});
    }
}

// The host hook is a plain function pointer and cannot capture a local variable, so the count is
// kept at file level and cleared for each case.
static int VeryLargeQuestions;

static int DeclineVeryLarge(const char*, const char*)
{
    VeryLargeQuestions++;
    return 0;
}

// "Result Very Large" decides whether a result above 10 Megabytes is asked about: on, the
// question comes and No stops the scaling; off, the image is scaled without a question.
TEST_F(ResizeTest, ResultVeryLargeAsksOnlyWhileThePreferenceIsOn)
{
    struct Case {
        int32_t Preference;
        int Questions;
        int32_t Width;
    } cases[] = {{1, 1, 100}, {0, 0, 1700}};
    for (const Case& c : cases) {
        SetUp();
        Host.AskYesNo = DeclineVeryLarge;
        VeryLargeQuestions = 0;
        PreferenceTable[PREF_RESULT_VERY_LARGE].Value = c.Preference;
        int32_t view = MakeView(100, 100, Pattern);
        // 1700 percent of 100 x 100 is 1700 x 1700 pixels, or 11,560,000 bytes at four per pixel,
        // just above the threshold.
        ScalePercentX = ScalePercentY = 1700, ScalePercentPriority = 3, SPercentInPlace = 1;   // 1700^2 x 4 > 10 MB
        Run(3242, view);
        // The run's return code is not checked; the number of questions and the final width tell
        // whether it was stopped.
        EXPECT_EQ(VeryLargeQuestions, c.Questions) << c.Preference;
        EXPECT_EQ(ImageOf(view)->Width, c.Width) << c.Preference;
    }
    // The preference table is global and the last case turned this entry off, so it is turned on
    // again for the tests that follow.
    PreferenceTable[PREF_RESULT_VERY_LARGE].Value = 1;
}

TEST_F(ResizeTest, SPixelRunsWithAtLeastFourAndKeepsMaskedOutPixelsTransparent)
{
    int32_t view = MakeView(16, 12, Pattern);
    ScalePixelX = 2, ScalePixelY = 2, ScalePixelPriority = 3;
    SetMask(view, [](int32_t x, int32_t) { return (uint8_t)(x < 8 ? 255 : 0); });
    SelectAll(view);
    CurrentOpId = 3243;
    ASSERT_EQ(RunOperationOnView(nullptr, view), 0);
    // The raised minimum is written back to the settings, not just used for this run.
    EXPECT_EQ(ScalePixelX, 4);
    EXPECT_EQ(ScalePixelY, 4);
    ImageRecord* made = OpResultImage;
    ASSERT_EQ(made->Width, 4);
    // Each result column covers four source columns. Column 3 comes from columns 12 to 15, where
    // the mask is 0, and column 0 from columns 0 to 3, where it is 255.
    EXPECT_EQ(At(made, 3, 2) >> 24, 0u);
    EXPECT_EQ(At(made, 0, 2) >> 24, 255u);
}

}   // namespace

namespace {

// The old size Enlarge and Reduce start from: a clicked or loaded image's, said shown only
// when one of them is current; the only open image's when the panel turns to one of them.
TEST_F(ResizeTest, TheOldSizeComesFromTheClickedOrTheOnlyImage)
{
    struct Case {
        int32_t OpId, Shown;
    } cases[] = {{3173, 1}, {3174, 1}, {3155, 0}, {3136, 0}};
    for (const Case& c : cases) {
        CurrentOpId = c.OpId;
        EXPECT_EQ(ResizeOpsTakeSize(31, 17), c.Shown) << c.OpId;
        // Width and height are packed into one number, 31 * 1000 + 17. Both operations store the
        // size whichever one is current; only the return value depends on the operation.
        EXPECT_EQ(EnlargeOldWidth * 1000 + EnlargeOldHeight, 31017) << c.OpId;
        EXPECT_EQ(ReduceOldWidth * 1000 + ReduceOldHeight, 31017) << c.OpId;
    }
    // The view's image is added to the list explicitly, so that exactly one image counts as open.
    ASSERT_EQ(ImageListAppend(ImageOf(MakeView(12, 9, Pattern))), 0);
    EXPECT_EQ(ResizeOpsPanelOpening(3155), 0);
    EXPECT_EQ(ResizeOpsPanelOpening(3173), 1);
    EXPECT_EQ(EnlargeOldWidth * 1000 + EnlargeOldHeight, 12009);
    // Opening the Enlarge panel fills in Enlarge's old size only. Reduce keeps 31 x 17 until its
    // own panel opens.
    EXPECT_EQ(ReduceOldWidth * 1000 + ReduceOldHeight, 31017);
    EXPECT_EQ(ResizeOpsPanelOpening(3174), 1);
    EXPECT_EQ(ReduceOldWidth * 1000 + ReduceOldHeight, 12009);
    // With two images open neither takes a size.
    ASSERT_EQ(ImageListAppend(ImageOf(MakeView(5, 5, Pattern))), 0);
    EXPECT_EQ(ResizeOpsPanelOpening(3173), 0);
    // A refused opening leaves the earlier size in place instead of clearing it.
    EXPECT_EQ(EnlargeOldWidth * 1000 + EnlargeOldHeight, 12009);
}

}   // namespace
