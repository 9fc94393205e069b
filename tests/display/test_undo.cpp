// The undo stack's contract: what a capture saves and publishes, how levels fall off the
// stack, undo and de-undo of chosen levels across images, the revert of a failed operation,
// whole-image restores after a resize, a region level of an image that shrank since, the
// number of levels changing, and the views refreshed afterwards.
#include "display/undo.h"
#include "display/undorows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/render.h"
#include "display/displayhooks.h"
#include "display/viewhost.h"
#include "services/currentop.h"
#include "display/displaysettings.h"
#include "tests/display/viewfake.h"

namespace {

struct RefreshCall {
    int32_t View, Y0, Y1;
};
std::vector<RefreshCall> Refreshed;
std::vector<int32_t> ChooserAnswers;   // -1 cancels; else the line chosen
std::vector<int32_t> ChooserKinds;
int RecordRefresh(int32_t view, int32_t y0, int32_t y1)
{
    Refreshed.push_back({view, y0, y1});
    return 0;
}

int AnswerChooser(int32_t which)
{
    ChooserKinds.push_back(which);
    int32_t answer = ChooserAnswers.empty() ? -1 : ChooserAnswers.front();
    if (!ChooserAnswers.empty()) ChooserAnswers.erase(ChooserAnswers.begin());
    UndoChooseCancelled = answer < 0;
    if (answer >= 0) UndoChosenLevel = answer;
    return 1;
}

class UndoTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        UndoReset();
        OutlineReset();
        RenderReset();
        InstallHostRecorder();
        ViewRefreshPaint = RecordRefresh;
        UndoChooseDialog = AnswerChooser;
        PluginOpName[0] = 0;
        Refreshed.clear();
        ChooserAnswers.clear();
        ChooserKinds.clear();
        CurrentOpId = 0;
        UndoLevels = 20;
    }
    void TearDown() override
    {
        UndoFreeAll();
        UndoReset();
        OutlineReset();
        DisplayHooksReset();
        ViewTest::TearDown();
    }
};

int Blue(ImageRecord* image, int32_t x, int32_t y)
{
    ImageLock(image);
    int v = ImagePixel(image, x, y)[2];
    ImageUnlock(image);
    return v;
}

// An operation as the apply drivers run it: the rectangle's blue becomes value.
int Operate(ImageRecord* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value)
{
    UndoDropRedo(image);
    if (CaptureUndo(x0, y0, x1, y1, image)) return 1;
    ImageLock(image);
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++) ImagePixel(image, x, y)[2] = value;
    ImageUnlock(image);
    image->ChangeCount++;
    return 0;
}

int32_t LevelsOf(const ImageRecord* image)
{
    int32_t n = 0;
    for (int32_t s = 0; UndoStack && s < UndoStackSlots; s++)
        if (UndoStack[s] && UndoStack[s]->Origin == image) n++;
    return n;
}

// An in-place resize as the apply drivers run it: a whole-image level of the image, whose place
// a result of the new size takes. 0, or 1.
int ResizeInPlace(ImageRecord* image, int32_t width, int32_t height)
{
    if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image)) return 1;
    // The level keeps the old buffers.
    CurrentUndoCapture->OriginX = -1;
    ImageRecord* result = MakeViewImage(width, height, "result");
    ExchangeImageBuffers(image, result);
    ImageDestroy(result);
    image->ChangeCount++;
    return 0;
}

int32_t OpenView(ImageRecord* image, int32_t width, int32_t height, uint32_t state)
{
    FakeWindow w = {};
    w.Outer = {0, 0, width + FAKE_FRAME_WIDTH, height + FAKE_FRAME_HEIGHT};
    w.State = state;
    w.Alive = 1;
    Fake.Windows.push_back(w);
    int32_t i = ViewTableAppend(FakeHandle((int32_t)Fake.Windows.size() - 1));
    ViewTable[i].Image = image;
    return i;
}

}  // namespace

TEST_F(UndoTest, ACapturePublishesTheSavedRectangle)
{
    ImageRecord* image = MakeListedImage(10, 8, "photo");
    image->HasAlpha = 1;
    image->XResNum = 300;
    ASSERT_EQ(CaptureUndo(2, 3, 5, 4, image), 0);
    ImageRecord* level = CurrentUndoCapture;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(UndoStack[0], level);
    EXPECT_EQ(UndoStackSlots, 24);   // UndoLevels + 4 on the first capture
    EXPECT_EQ(level->Width, 4);
    EXPECT_EQ(level->Height, 2);
    EXPECT_EQ(level->Origin, image);
    EXPECT_EQ(level->OriginX, 2);
    EXPECT_EQ(level->OriginY, 3);
    EXPECT_STREQ(level->Name, "photo");
    EXPECT_EQ(level->HasAlpha, 1);
    EXPECT_EQ(level->XResNum, 300);
    EXPECT_EQ(level->Undone, 0);
    EXPECT_EQ(UndoX0, 2);
    EXPECT_EQ(UndoY0, 3);
    EXPECT_EQ(UndoWidth, 4);
    EXPECT_EQ(UndoHeight, 2);
    EXPECT_EQ(UndoImageWidth, 10);
    EXPECT_EQ(UndoImageHeight, 8);
    EXPECT_EQ(UndoCopyPixels, level->Pixels);
    // The unchanged value of image pixel (x, y), read through the published tables.
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[4 - UndoY0] + 5 - UndoX0) * 4;
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 4);
}

TEST_F(UndoTest, CaptureRectanglesAreClampedToTheImage)
{
    struct Case {
        int32_t X0, Y0, X1, Y1;
        int32_t Left, Top, Width, Height;
    } cases[] = {
        {0, 0, -5, -5, 0, 0, 1, 1},     // 0..-5 is one column at 0
        {-3, -3, 20, 20, 0, 0, 10, 8},
        {8, 6, 3, 2, 3, 2, 6, 5},       // corners in either order
        {50, 50, 60, 60, 9, 7, 1, 1},
    };
    ImageRecord* image = MakeListedImage(10, 8, "clamped");
    for (const Case& c : cases) {
        ASSERT_EQ(CaptureUndo(c.X0, c.Y0, c.X1, c.Y1, image), 0);
        EXPECT_EQ(CurrentUndoCapture->OriginX, c.Left) << c.X0 << "," << c.Y0;
        EXPECT_EQ(CurrentUndoCapture->OriginY, c.Top) << c.X0 << "," << c.Y0;
        EXPECT_EQ(CurrentUndoCapture->Width, c.Width) << c.X0 << "," << c.Y0;
        EXPECT_EQ(CurrentUndoCapture->Height, c.Height) << c.X0 << "," << c.Y0;
    }
}

TEST_F(UndoTest, LevelsAreLabelledByOverrideThenPluginThenOperation)
{
    ImageRecord* image = MakeListedImage(4, 4, "labels");
    struct Case {
        int16_t Override;
        int32_t Op;
        const char* Plugin;
        const char* Expected;
    } cases[] = {
        {1, 5011, "Emboss+", "Zoom Warp"},
        {0, 3731, "Emboss+", "Emboss+"},
        {0, 3731, "", ""},
        {0, 5011, "Emboss+", "No images loaded."},   // the string-table text of the op id
    };
    for (const Case& c : cases) {
        UndoLabelOverride = c.Override;
        snprintf(UndoLabelText, sizeof UndoLabelText, "Zoom Warp");
        CurrentOpId = c.Op;
        snprintf(PluginOpName, sizeof PluginOpName, "%s", c.Plugin);
        ASSERT_EQ(CaptureUndo(0, 0, 1, 1, image), 0);
        EXPECT_STREQ(CurrentUndoCapture->FileName, c.Expected) << c.Op << " " << c.Plugin;
        EXPECT_EQ(UndoLabelOverride, 0);
    }
    PluginOpName[0] = 0;
}

TEST_F(UndoTest, TheOldestLevelFallsOffAFullStack)
{
    UndoLevels = 3;
    ImageRecord* image = MakeListedImage(4, 4, "four");
    for (uint8_t op = 1; op <= 4; op++) ASSERT_EQ(Operate(image, 0, 0, 0, 0, op * 10), 0);
    EXPECT_EQ(LevelsOf(image), 3);
    EXPECT_EQ(image->ChangeCount, 4);
    for (int k = 0; k < 3; k++) EXPECT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 0, 0), 10);   // the first operation can no longer be undone
    EXPECT_EQ(image->ChangeCount, 1);
    EXPECT_EQ(UndoToChosenLevel(0), 1);
    ASSERT_FALSE(Recorded.Texts.empty());
    EXPECT_EQ(Recorded.Texts.back(), "There is no (more) undo history to restore.");
}

TEST_F(UndoTest, WithNoLevelsTheLastCaptureStillServesOneUndo)
{
    UndoLevels = 0;
    ImageRecord* image = MakeListedImage(4, 4, "none");
    ASSERT_EQ(Operate(image, 1, 1, 1, 1, 50), 0);
    ASSERT_EQ(Operate(image, 1, 1, 1, 1, 60), 0);
    EXPECT_EQ(LevelsOf(image), 1);
    EXPECT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 1, 1), 50);
    // The next operation drops slot 0 whatever it holds.
    UndoDropRedo(image);
    EXPECT_EQ(LevelsOf(image), 0);
}

TEST_F(UndoTest, UndoThenANewOperationDropsTheRedo)
{
    ImageRecord* image = MakeListedImage(4, 4, "redo");
    ASSERT_EQ(Operate(image, 0, 0, 3, 3, 77), 0);
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 2, 2), 0);
    ASSERT_EQ(DeUndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 2, 2), 77);
    EXPECT_EQ(image->ChangeCount, 1);
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    ASSERT_EQ(Operate(image, 0, 0, 0, 0, 5), 0);
    EXPECT_EQ(DeUndoToChosenLevel(0), 1);
    EXPECT_EQ(Recorded.Texts.back(), "There are no UNDO levels that have been undone.");
}

TEST_F(UndoTest, ChoosingALineUndoesThatImagesLevelsDownToIt)
{
    ImageRecord* a = MakeListedImage(4, 4, "alpha");
    ImageRecord* b = MakeListedImage(4, 4, "beta");
    ASSERT_EQ(Operate(a, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(Operate(a, 0, 0, 0, 0, 2), 0);
    ASSERT_EQ(Operate(a, 0, 0, 0, 0, 3), 0);
    // All three lines are alpha's: the third line takes all three back in one step.
    ChooserAnswers = {2};
    ASSERT_EQ(UndoToChosenLevelAsk(), 0);
    EXPECT_EQ(ChooserKinds, std::vector<int32_t>{UNDO_CHOOSE_UNDO});
    EXPECT_EQ(Blue(a, 0, 0), 0);
    EXPECT_EQ(a->ChangeCount, 0);
    ASSERT_EQ(DeUndoToChosenLevel(0), 0);   // redo starts with the oldest undone
    EXPECT_EQ(Blue(a, 0, 0), 1);
    ChooserAnswers = {0};
    ASSERT_EQ(DeUndoToChosenLevelAsk(), 0);   // the first line: everything back
    EXPECT_EQ(Blue(a, 0, 0), 3);
    EXPECT_EQ(a->ChangeCount, 3);
    // With beta's level second, the third line undoes alpha's two and leaves beta's.
    UndoFreeAll();
    a->ChangeCount = 0;
    ASSERT_EQ(Operate(a, 1, 1, 1, 1, 10), 0);
    ASSERT_EQ(Operate(b, 1, 1, 1, 1, 20), 0);
    ASSERT_EQ(Operate(a, 1, 1, 1, 1, 30), 0);
    ChooserAnswers = {2};
    ASSERT_EQ(UndoToChosenLevelAsk(), 0);
    EXPECT_EQ(Blue(a, 1, 1), 0);
    EXPECT_EQ(a->ChangeCount, 0);
    EXPECT_EQ(Blue(b, 1, 1), 20);
    EXPECT_EQ(b->ChangeCount, 1);
    // Cancelling the choice changes nothing.
    ASSERT_EQ(Operate(a, 1, 1, 1, 1, 40), 0);
    ChooserAnswers = {-1};
    EXPECT_EQ(UndoToChosenLevelAsk(), 1);
    EXPECT_EQ(Blue(a, 1, 1), 40);
}

TEST_F(UndoTest, TheChoiceListsNameImageAndLabel)
{
    ImageRecord* image = MakeListedImage(4, 4, "seaside.tga");
    UndoLabelOverride = 1;
    snprintf(UndoLabelText, sizeof UndoLabelText, "Levels");
    ASSERT_EQ(Operate(image, 0, 0, 0, 0, 1), 0);
    UndoLabelOverride = 1;
    snprintf(UndoLabelText, sizeof UndoLabelText, "Window");
    ASSERT_EQ(Operate(image, 0, 0, 0, 0, 2), 0);
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    char line[UNDO_LINE_SIZE];
    EXPECT_EQ(UndoChoiceCount(UNDO_CHOOSE_UNDO), 1);
    EXPECT_EQ(UndoChoiceCount(UNDO_CHOOSE_REDO), 1);
    ASSERT_EQ(UndoChoiceText(UNDO_CHOOSE_UNDO, 0, line, sizeof line), 0);
    EXPECT_STREQ(line, "[2]  seaside.tga        (Levels)");
    ASSERT_EQ(UndoChoiceText(UNDO_CHOOSE_REDO, 0, line, sizeof line), 0);
    EXPECT_STREQ(line, "[1]  seaside.tga        (Window)");
    EXPECT_EQ(UndoChoiceText(UNDO_CHOOSE_REDO, 1, line, sizeof line), 1);
}

TEST_F(UndoTest, NothingToUndoSaysWhy)
{
    EXPECT_EQ(UndoToChosenLevel(0), 1);
    EXPECT_EQ(DeUndoToChosenLevel(0), 1);
    ImageRecord* image = MakeListedImage(4, 4, "quiet");
    EXPECT_EQ(UndoToChosenLevel(0), 1);
    EXPECT_EQ(DeUndoToChosenLevel(0), 1);
    EXPECT_EQ(Recorded.Texts, (std::vector<std::string>{
                                  "There are no images loaded to undo.", "There are no images loaded to undo.",
                                  "There is no (more) undo history to restore.",
                                  "There are no UNDO levels that have been undone."}));
    // A level whose image has gone restores nothing.
    ASSERT_EQ(Operate(image, 0, 0, 0, 0, 9), 0);
    CurrentUndoCapture->Origin = nullptr;
    EXPECT_EQ(UndoToChosenLevel(0), 0);
}

TEST_F(UndoTest, AFailedOperationIsRevertedWithoutTouchingTheChangeCount)
{
    ImageRecord* image = MakeListedImage(4, 4, "failed");
    image->ChangeCount = 1;
    UndoDropRedo(image);
    ASSERT_EQ(CaptureUndo(0, 0, 3, 3, image), 0);
    ImageLock(image);
    ImagePixel(image, 2, 2)[2] = 99;   // half done, then stopped
    ImageUnlock(image);
    EXPECT_EQ(UndoRevertCurrentCapture(image), 0);
    EXPECT_EQ(Blue(image, 2, 2), 0);
    EXPECT_EQ(image->ChangeCount, 1);     // still changed: it will be offered for saving
    EXPECT_EQ(LevelsOf(image), 0);        // the stopped state cannot be redone
    EXPECT_EQ(CurrentUndoCapture, nullptr);
    // Another image's capture is left alone.
    ImageRecord* other = MakeListedImage(4, 4, "other");
    ASSERT_EQ(CaptureUndo(0, 0, 0, 0, other), 0);
    EXPECT_EQ(UndoRevertCurrentCapture(image), 0);
    EXPECT_EQ(LevelsOf(other), 1);
}

TEST_F(UndoTest, UndoOfAnInPlaceResizeExchangesTheWholeImage)
{
    ImageRecord* image = MakeListedImage(8, 6, "grown");
    int32_t view = OpenView(image, 8, 6, VIEWWIN_MDI_CHILD);
    KeepAspect = 1;
    ASSERT_EQ(ResizeInPlace(image, 16, 12), 0);
    ImageSizeChanged = 0;
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(image->Width, 8);
    EXPECT_EQ(image->Height, 6);
    EXPECT_EQ(ImageSizeChanged, 1);
    EXPECT_STREQ(image->Name, "grown");
    EXPECT_EQ(ViewTable[view].NeedsRender, 1);
    EXPECT_TRUE(Refreshed.empty());
    ASSERT_EQ(DeUndoToChosenLevel(0), 0);
    EXPECT_EQ(image->Width, 16);
    EXPECT_EQ(image->Height, 12);
}

namespace {

// The fields of an image that a restore leaves alone (all but its buffers, size, resolution,
// alpha flag, change count, its master's call to composite again, its annotation's block and
// the image it was made from), by name.
std::string KeptFieldsText(const ImageRecord* image)
{
    auto n = [](int64_t v) { return std::to_string(v); };
    auto at = [](const void* p) { return std::to_string((uintptr_t)p); };
    uint32_t palette = 0;
    for (int i = 0; i < 256; i++) palette = palette * 31 + image->PaletteRed[i] + 3 * image->PaletteGreen[i] + 7 * image->PaletteBlue[i];
    return std::string(image->Name) + " of " + image->MasterName + "; master " + n(image->IsMaster) + " layer " +
           n(image->IsLayer) + " #" + n(image->LayerNumber) + " at " + n(image->OffsetX) + "," + n(image->OffsetY) +
           " mode " + n(image->TransferMode) + " flags " + n(image->Flags) + " opacity " + n(image->Opacity) + " factor " +
           n(image->Factor) + " of " + at(image->Master) + " layers " + at(image->Layers) + " reserved " +
           n(image->LayerReserved1) + "," + n(image->LayerReserved2) + "; origin at " + n(image->OriginX) + "," +
           n(image->OriginY) + "; file " + image->FileName + " " + image->FormatName + " " + n(image->BitsPerPixel) + " bits, undone " + n(image->Undone) + ", frame " +
           n(image->AnimFrame) + ", compression " + n(image->Compression) + ", quality " + n(image->Quality) +
           ", type " + n(image->FileType) + "; by " + image->Author + " (c) " + image->Copyright + "; " +
           n(image->Reserved) + "; palette " + n(palette);
}

std::string PixelBytes(ImageRecord* image)
{
    if (ImageLock(image)) return "";
    std::string bytes((const char*)image->Pixels, (size_t)image->Width * image->Height * 4);
    ImageUnlock(image);
    return bytes;
}

// Something the messages pumped while a restore runs did to the image's fields.
ImageRecord* Scribbled;
void Scribble(void)
{
    ImageRecord* i = Scribbled;
    if (!i) return;
    snprintf(i->Name, sizeof i->Name, "renamed");
    snprintf(i->FileName, sizeof i->FileName, "elsewhere.png");
    i->IsLayer = 0, i->LayerNumber = 9, i->OffsetX = -7, i->OffsetY = 77, i->TransferMode = 5;
    i->Flags = 0, i->Opacity = 10, i->Factor = 20, i->Master = nullptr, i->AnimFrame = 3, i->FileType = 1;
    i->PaletteGreen[9] = (uint8_t)(i->PaletteGreen[9] + 1);
    // An annotation written meanwhile may take a larger block: the old one is freed.
    if (i->Annotation && MemSizeOf(i->Annotation) < 4096 && ImageAllocAnnotation(i, 4096) == 0)
        snprintf(i->Annotation, 4096, "written meanwhile");
}

ListNode LayerNode;
ListNode* ScribbleAndFindNode(ImageRecord*)
{
    Scribble();
    return &LayerNode;
}

}  // namespace

// A layer's levels restored, of a region (whose rows are exchanged under a progress that pumps
// the messages) and of the whole image (for which the layer's node is looked up): whatever
// changed the layer's fields meanwhile, the undo leaves each field of its record as it was
// but what the restores are for, and undoes the change count; the master composites again.
TEST_F(UndoTest, TheRecordComesBackWholeButForWhatTheRestoresChange)
{
    struct Case {
        const char* Name;
        bool Whole;
    } cases[] = {{"a region level", false}, {"a whole-image level", true}};
    for (const Case& c : cases) {
        ImageRecord* master = MakeListedImage(12, 10, "master");
        ImageRecord* layer = MakeListedImage(8, 6, "layer");
        snprintf(layer->MasterName, sizeof layer->MasterName, "master");
        snprintf(layer->FileName, sizeof layer->FileName, "layer.png");
        snprintf(layer->FormatName, sizeof layer->FormatName, "PNG");
        snprintf(layer->Author, sizeof layer->Author, "someone");
        layer->IsLayer = 1, layer->LayerNumber = 2, layer->OffsetX = 3, layer->OffsetY = 4;
        layer->TransferMode = 16, layer->Flags = 1, layer->Opacity = 60, layer->Factor = 70, layer->Master = master;
        layer->BitsPerPixel = 24, layer->AnimFrame = -1, layer->Compression = 1, layer->Quality = 80;
        layer->FileType = 11, layer->Reserved = 5;
        ASSERT_EQ(ImageAllocAnnotation(layer, 400), 0);
        const std::string pixels = PixelBytes(layer);
        ASSERT_EQ(c.Whole ? ResizeInPlace(layer, 16, 12) : Operate(layer, 1, 1, 5, 4, 200), 0);
        const std::string kept = KeptFieldsText(layer);
        master->LayersChanged = layer->LayersChanged = 0;
        Scribbled = layer;
        Host.ProgressPump = [] {
            Scribble();
            return 0;
        };
        DisplayHooks.LayerFindNode = ScribbleAndFindNode;
        EXPECT_EQ(UndoToChosenLevel(0), 0) << c.Name;
        Scribbled = nullptr;
        DisplayHooksReset();
        InstallHostRecorder();
        EXPECT_EQ(KeptFieldsText(layer), kept) << c.Name;
        EXPECT_EQ(layer->ChangeCount, 0) << c.Name;
        EXPECT_EQ(layer->Width, 8) << c.Name;
        EXPECT_TRUE(PixelBytes(layer) == pixels) << c.Name;
        EXPECT_EQ(layer->LayersChanged, c.Whole ? 1u : 0u) << c.Name;
        EXPECT_EQ(master->LayersChanged, 1u) << c.Name;
        EXPECT_STREQ(layer->Annotation, "written meanwhile") << c.Name << ": the block the annotation has now";
        UndoFreeAll();
        UndoReset();
        UndoLevels = 20;
    }
}

TEST_F(UndoTest, ARegionLevelOfAnImageThatShrankIsClipped)
{
    ImageRecord* image = MakeListedImage(10, 10, "shrunk");
    ASSERT_EQ(Operate(image, 6, 6, 9, 9, 200), 0);
    // The image becomes 8 x 8 without its levels being dropped.
    ImageRecord* smaller = MakeViewImage(8, 8, "smaller");
    ImageLock(smaller);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) ImagePixel(smaller, x, y)[2] = 200;
    ImageUnlock(smaller);
    ExchangeImageBuffers(image, smaller);
    ImageDestroy(smaller);
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(image->Width, 8);
    EXPECT_EQ(Blue(image, 7, 7), 0);     // inside: restored
    EXPECT_EQ(Blue(image, 5, 5), 200);   // outside the level: untouched
    EXPECT_EQ(Blue(image, 0, 7), 200);   // nothing spills past the right edge into the next row
    ASSERT_EQ(DeUndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 7, 7), 200);
    EXPECT_EQ(Blue(image, 6, 6), 200);
}

TEST_F(UndoTest, ChangingTheNumberOfLevels)
{
    ImageRecord* image = MakeListedImage(4, 4, "levels");
    for (uint8_t op = 1; op <= 5; op++) ASSERT_EQ(Operate(image, 0, 0, 0, 0, op), 0);
    ASSERT_EQ(UndoSetLevels(20, 2), 0);
    EXPECT_EQ(UndoLevels, 2);
    EXPECT_EQ(LevelsOf(image), 2);
    EXPECT_EQ(UndoStackSlots, 24);   // a smaller number keeps the array
    ASSERT_EQ(UndoSetLevels(2, 30), 0);
    EXPECT_EQ(UndoStackSlots, 30);
    EXPECT_EQ(LevelsOf(image), 2);
    // A larger stack that cannot be had leaves everything as it was.
    MemFailAfter = 0;
    EXPECT_EQ(UndoSetLevels(30, 40), 1);
    MemFailAfter = -1;
    EXPECT_EQ(UndoLevels, 30);
    EXPECT_EQ(UndoStackSlots, 30);
    EXPECT_EQ(Recorded.Texts.back(), "Not enough memory to get an undo.");
    // Leaving no levels keeps slot 0's capture alive; raising them again keeps it too.
    ASSERT_EQ(UndoSetLevels(30, 0), 0);
    ASSERT_EQ(Operate(image, 0, 0, 0, 0, 6), 0);
    ASSERT_EQ(UndoSetLevels(0, 5), 0);
    EXPECT_EQ(LevelsOf(image), 1);
    EXPECT_EQ(UndoToChosenLevel(0), 0);
    EXPECT_EQ(Blue(image, 0, 0), 5);
}

TEST_F(UndoTest, LevelsAreDroppedByImage)
{
    ImageRecord* a = MakeListedImage(4, 4, "a");
    ImageRecord* b = MakeListedImage(4, 4, "b");
    ASSERT_EQ(Operate(a, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(Operate(b, 0, 0, 0, 0, 2), 0);
    ASSERT_EQ(Operate(a, 0, 0, 0, 0, 3), 0);
    EXPECT_EQ(UndoDropNewest(a), 0);
    EXPECT_EQ(LevelsOf(a), 1);
    EXPECT_EQ(UndoStack[0]->Origin, b);   // later slots moved up
    EXPECT_EQ(UndoDropImage(b), 0);
    EXPECT_EQ(LevelsOf(b), 0);
    EXPECT_EQ(UndoStack[0]->Origin, a);
    EXPECT_EQ(UndoStack[1], nullptr);
    // A prepared level takes the place of the newest one.
    ImageRecord* prepared = ImageCreate(1, 1, "iund");
    prepared->Origin = a;
    EXPECT_EQ(UndoReplaceNewestEntry(a, prepared), 0);
    EXPECT_EQ(UndoStack[0], prepared);
    EXPECT_EQ(UndoReplaceNewestEntry(b, prepared), 1);
    UndoFreeAll();
    EXPECT_EQ(UndoStack, nullptr);
    EXPECT_EQ(UndoStackSlots, 0);
}

TEST_F(UndoTest, ThePendingAlphaPlaneGoesIntoTheCopy)
{
    ImageRecord* image = MakeListedImage(3, 2, "alpha");
    struct Case {
        int32_t Width, Height;
        uint8_t Expected;   // the saved alpha of pixel (2, 1)
    } cases[] = {{3, 2, 15}, {2, 3, 255}};
    for (const Case& c : cases) {
        PendingAlphaPlane = (uint8_t*)MemAlloc(6, "alpha plane");
        for (uint8_t k = 0; k < 6; k++) PendingAlphaPlane[k] = (uint8_t)(10 + k);
        PendingAlphaWidth = c.Width, PendingAlphaHeight = c.Height;
        ASSERT_EQ(CaptureUndo(1, 0, 2, 1, image), 0);
        EXPECT_EQ(ImagePixel(CurrentUndoCapture, 1, 1)[3], c.Expected) << c.Width;
        EXPECT_EQ(PendingAlphaPlane, nullptr);
        EXPECT_EQ(PendingAlphaWidth, -1);
    }
}

// A banded run whose bands failed puts their rows back from its capture: rows the capture
// holds as they were are put back, no others, and nothing where it cannot.
TEST_F(UndoTest, RowsArePutBackFromTheCaptureOnlyWhereItHoldsThemAsTheyWere)
{
    struct Case {
        const char* Name;
        int Unfilled, SavedThrough, PendingAlpha, OtherImage;   // SavedThrough: image row, unfilled
        int32_t Top, Bottom;
        int Result;
    } cases[] = {
        {"rows inside", 0, 0, 0, 0, 4, 5, 0},
        {"all the rows", 0, 0, 0, 0, 3, 6, 0},
        {"a row above the capture", 0, 0, 0, 0, 2, 4, 1},
        {"a row below the capture", 0, 0, 0, 0, 5, 7, 1},
        {"rows saved row by row", 1, 5, 0, 0, 3, 5, 0},
        {"a row not saved yet", 1, 5, 0, 0, 4, 6, 1},
        {"alpha from before a merge", 0, 0, 1, 0, 4, 5, 1},
        {"another image", 0, 0, 0, 1, 4, 5, 1},
    };
    for (const Case& c : cases) {
        UndoFreeAll();
        ImageRecord* image = MakeListedImage(10, 8, "bands");
        ImageRecord* other = MakeListedImage(10, 8, "other");
        if (c.PendingAlpha) {
            PendingAlphaPlane = (uint8_t*)MemAlloc(80, "alpha plane");
            PendingAlphaWidth = 10, PendingAlphaHeight = 8;
        }
        ASSERT_EQ(c.Unfilled ? CaptureUndoUnfilled(2, 3, 5, 6, image) : CaptureUndo(2, 3, 5, 6, image), 0) << c.Name;
        if (c.Unfilled) UndoFillCaptureThrough(c.SavedThrough);
        ImageLock(image);
        ImageLock(other);
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 10; x++) ImagePixel(image, x, y)[2] = 200;
        EXPECT_EQ(UndoPutRowsBack(c.OtherImage ? other : image, c.Top, c.Bottom), c.Result) << c.Name;
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 10; x++) {
                const bool back = c.Result == 0 && y >= c.Top && y <= c.Bottom && x >= 2 && x <= 5;
                EXPECT_EQ(ImagePixel(image, x, y)[2], back ? Blue(other, x, y) : 200) << c.Name << " " << x << "," << y;
            }
        ImageUnlock(other);
        ImageUnlock(image);
        UndoCompleteCapture();
    }
}

// A whole capture that takes the picture's buffers (its rows written apart, or the rows the
// picture had before a result took its place) publishes the picture's new rows as its own and
// the copy's as the unchanged picture: a reader of either after the exchange reads the right
// one.
TEST_F(UndoTest, ACaptureThatTakesThePicturesRowsPublishesBothAnew)
{
    for (int apart : {1, 0}) {
        SCOPED_TRACE(apart ? "answers written into the capture" : "a result put in the picture's place");
        UndoFreeAll();
        ImageRecord* image = MakeListedImage(6, 4, "whole");
        ASSERT_EQ(ImageLock(image), 0);
        ASSERT_EQ(CaptureUndoUnfilled(0, 0, 5, 3, image), 0);
        ImageRecord* level = CurrentUndoCapture;
        ImageRecord* old = apart ? nullptr : MakeViewImage(6, 4, "result");
        if (apart) {
            ASSERT_EQ(UndoWholeUnfilledCapture(image), level);
            for (int32_t y = 0; y < 4; y++)
                for (int32_t x = 0; x < 6; x++) ImagePixel(level, x, y)[2] = 77;
            ASSERT_EQ(UndoCaptureTakesImage(image), 0);
        } else {
            ASSERT_EQ(ImageLock(old), 0);
            for (int32_t y = 0; y < 4; y++)
                for (int32_t x = 0; x < 6; x++) ImagePixel(old, x, y)[2] = 77;
            std::swap(image->PixelHandle, old->PixelHandle);
            std::swap(image->RowTableHandle, old->RowTableHandle);
            std::swap(image->Pixels, old->Pixels);
            std::swap(image->RowOffsets, old->RowOffsets);
            ASSERT_EQ(UndoCompleteCaptureFrom(image, old), 0);
        }
        EXPECT_EQ(UndoImagePixels, image->Pixels);
        EXPECT_EQ(UndoImageRows, image->RowOffsets);
        EXPECT_EQ(UndoCopyPixels, level->Pixels);
        EXPECT_EQ(UndoCopyRows, level->RowOffsets);
        for (int32_t y = 0; y < 4; y++)
            for (int32_t x = 0; x < 6; x++) {
                const uint8_t* now = UndoImagePixels + ((size_t)UndoImageRows[y] + x) * 4;
                const uint8_t* was = UndoCopyPixels + ((size_t)UndoCopyRows[y] + x) * 4;
                EXPECT_EQ(now[2], 77) << x << "," << y;
                EXPECT_EQ(was[0], x);
                EXPECT_EQ(was[1], y);
                EXPECT_EQ(was[2], 0);
            }
        if (old) {
            ImageUnlock(old);
            ImageDestroy(old);
        }
        ImageUnlock(image);
    }
}

TEST_F(UndoTest, ACaptureWithoutMemoryRefusesTheOperation)
{
    ImageRecord* image = MakeListedImage(4, 4, "full");
    struct Case {
        int32_t Levels;
        const char* Message;
    } cases[] = {{20, "Not enough memory to get an undo."},
                 {0, "Not enough memory for the undo required for this operation."}};
    for (const Case& c : cases) {
        UndoLevels = c.Levels;
        MemFailAfter = 0;
        EXPECT_EQ(CaptureUndo(0, 0, 1, 1, image), 1);
        MemFailAfter = -1;
        EXPECT_EQ(Recorded.Texts.back(), c.Message);
    }
}

TEST_F(UndoTest, ViewsOfTheImageAreRefreshedAfterwards)
{
    ImageRecord* master = MakeLayeredImage("layered", 1);
    ImageListAppend(master);
    ImageRecord* layer = LayerOf(master, 0);
    ASSERT_NE(layer, nullptr);
    int32_t layerView = OpenView(layer, 40, 30, VIEWWIN_MDI_CHILD);
    int32_t masterView = OpenView(master, 40, 30, VIEWWIN_MDI_CHILD);
    ViewTable[masterView].NeedsRender = 0;
    OutlineWindow = ViewTable[layerView].Window;
    WorkMethod = 0;
    ASSERT_EQ(Operate(layer, 0, 0, 5, 5, 1), 0);
    master->LayersChanged = 0;
    ASSERT_EQ(UndoToChosenLevel(0), 0);
    ASSERT_EQ(Refreshed.size(), 1u);
    EXPECT_EQ(Refreshed[0].View, layerView);
    EXPECT_EQ(Refreshed[0].Y0, 0);
    EXPECT_EQ(Refreshed[0].Y1, 29);
    EXPECT_EQ(OutlineWindow, nullptr);   // without "Draw First" the outline is forgotten
    EXPECT_EQ(ViewTable[masterView].NeedsRender, 1);
    EXPECT_EQ(master->LayersChanged, 1u);   // the composite is made again
}

TEST_F(UndoTest, TheLevelsDialogStepsAndClamps)
{
    struct Case {
        int32_t Value, Code, Position, Expected;
    } cases[] = {
        {20, 0, 0, 19}, {20, 1, 0, 21},  {20, 2, 0, 10}, {20, 3, 0, 30},     {5, 2, 0, 0},
        {31995, 3, 0, 32000}, {20, 4, 700, 700}, {20, 5, 900, 900}, {20, 8, 0, 20}, {0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UndoLevelsAfterScroll(c.Value, c.Code, c.Position), c.Expected) << c.Value << " " << c.Code;
}
