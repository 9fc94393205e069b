// Layer list operations: the layer record a new layer gets, attaching a loaded image,
// moving layers with their lockstep companions, clearing change counts, finding a node,
// copying attributes, and the creations that need the New Image command to show images.
#include "layers/layerlist.h"

#include <cstring>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/displaysettings.h"
#include "layers/layermodes.h"
#include "layers/warp.h"
#include "tests/layers/layerfixture.h"

using LayerListTest = LayerTest;

// The caller appends the node first, and LayerRecordAdopt then ties node, image and master
// together.
TEST_F(LayerListTest, AdoptedRecordIsNumberedNamedAndClamped)
{
    ImageRecord* master = MakeMaster(200, 100);
    // The master keeps the last number given out, so the next layer gets 4 and the master moves on
    // to 4 with it.
    master->LayerNumber = 3;
    master->XResNum = 300;
    master->XResDen = 2;
    master->LayersChanged = 0;
    snprintf(master->MasterName, sizeof master->MasterName, "poster");
    ImageRecord* image = MakeImage(200, 100, 0);
    ListNode* node = ListAppend(master->Layers);
    // Opacity 250 and factor -3 lie outside their ranges on purpose; the record must end up with
    // 100 and 0.
    LayerRecordSettings settings = {200, 100, "ink", -5, 7, LAYER_MODE_SCREEN, LayerVisible | LayerGlobalMask, 250, -3};
    LayerRecordAdopt(master, node, image, &settings);
    EXPECT_EQ((ImageRecord*)node->Data, image);
    EXPECT_EQ(image->IsLayer, 1);
    EXPECT_EQ(image->Master, master);
    EXPECT_EQ(image->LayerNumber, 4);
    EXPECT_EQ(master->LayerNumber, 4);
    EXPECT_STREQ(image->MasterName, "poster");
    EXPECT_STREQ(image->Name, "ink");
    EXPECT_EQ(image->XResNum, 300);
    EXPECT_EQ(image->XResDen, 2);
    EXPECT_EQ(image->OffsetX, -5);
    EXPECT_EQ(image->OffsetY, 7);
    EXPECT_EQ(image->TransferMode, LAYER_MODE_SCREEN);
    EXPECT_EQ(image->Flags, (uint32_t)(LayerVisible | LayerGlobalMask));
    EXPECT_EQ(image->Opacity, 100);
    EXPECT_EQ(image->Factor, 0);
    EXPECT_EQ(master->LayersChanged, 1u);
}

TEST_F(LayerListTest, NewLayersComeThroughTheNewImageCommandAsTheDeepest)
{
    // A width and a transparency setting that do not suit the new layer: it must still be 200 wide
    // and transparent, and both settings must read the same afterwards.
    NewImageWidth = 320;
    TransNewImage = 0;
    ImageRecord* master = MakeMaster(200, 100);
    master->LayerNumber = 3;
    master->XResNum = 300;
    ImageRecord* layer = CreateLayer(master);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Width, 200);
    EXPECT_EQ(layer->Height, 100);
    EXPECT_EQ(layer->LayerNumber, 4);
    EXPECT_EQ(master->LayerNumber, 4);
    EXPECT_STREQ(layer->Name, "base");
    EXPECT_EQ(layer->XResNum, 300);
    // The far corner shows that the fill reaches the whole image: white with alpha 0.
    EXPECT_EQ(PixelAt(layer, 199, 99), 0x00FFFFFFu);
    EXPECT_EQ((ImageRecord*)master->Layers->Last->Data, layer);
    EXPECT_GE(ImageListIndexOf(layer), 0);
    EXPECT_EQ(NewImageWidth, 320) << "the New Image settings are the user's again";
    EXPECT_EQ(TransNewImage, 0);

    SetPixel(layer, 3, 4, Rgba(1, 2, 3, 4));
    layer->OffsetX = -7;
    layer->TransferMode = LAYER_MODE_SCREEN;
    ImageRecord* copy = DuplicateLayer(master, layer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ((ImageRecord*)master->Layers->Last->Data, copy);
    // The copy takes over pixels, offset and mode, but gets a number of its own.
    EXPECT_EQ(copy->LayerNumber, 5);
    EXPECT_EQ(copy->OffsetX, -7);
    EXPECT_EQ(copy->TransferMode, LAYER_MODE_SCREEN);
    EXPECT_EQ(PixelAt(copy, 3, 4), Rgba(1, 2, 3, 4));

    ImageRecord* warp = CreateWarpLayer(master);
    ASSERT_NE(warp, nullptr);
    EXPECT_STREQ(warp->Name, "warp");
    EXPECT_EQ(warp->TransferMode, LAYER_MODE_WARP);
    EXPECT_EQ(warp->Flags, 129u);
    // Each 0x80 is the high byte of a displacement of 0x8000, which stands for no shift.
    EXPECT_EQ(PixelAt(warp, 199, 99), 0x00800080u);
    EXPECT_EQ(ListCount(master->Layers), 3);
    Composite(master);
    // The pixel set at (3, 4) does not show, because offset -7 puts it at x = -4, outside the
    // master. What lies over (3, 4) is the layers' own pixel (10, 4), still transparent.
    EXPECT_EQ(PixelAt(master, 3, 4), Rgba(255, 255, 255, 0)) << "a zero warp and transparent layers change nothing";
}

TEST_F(LayerListTest, AttachCentresTheImageAndMakesItOpaque)
{
    // The offset is half the difference of the sizes, cut towards zero: (100 - 51) / 2 is 24, and
    // (100 - 101) / 2 is 0. Rounding down would give -1 for the second. An image larger than the
    // master gets a negative offset, as with 300.
    struct Case {
        int32_t Width, Height, OffsetX, OffsetY;
    } cases[] = {{51, 10, 24, 45}, {300, 300, -100, -100}, {100, 100, 0, 0}, {101, 1, 0, 49}};
    for (const Case& c : cases) {
        ImageRecord* master = MakeMaster(100, 100);
        // The alpha bytes are 0 while HasAlpha says they mean nothing. Attaching must raise them
        // to 255, or the picture would vanish once it becomes a layer with alpha.
        ImageRecord* image = MakeImage(c.Width, c.Height, Rgba(1, 2, 3, 0));
        image->HasAlpha = 0;
        ASSERT_EQ(AttachImageAsLayer(master, image), 0);
        EXPECT_EQ(image->OffsetX, c.OffsetX) << c.Width;
        EXPECT_EQ(image->OffsetY, c.OffsetY) << c.Height;
        EXPECT_EQ(image->LayerNumber, 1);
        EXPECT_EQ(image->HasAlpha, 1);
        EXPECT_EQ(PixelAt(image, 0, 0), Rgba(1, 2, 3, 255));
        EXPECT_EQ((ImageRecord*)master->Layers->Last->Data, image);
        ImageDestroy(master);
    }
}

TEST_F(LayerListTest, AttachRefusesWhatCannotBeALayer)
{
    ImageRecord* master = MakeMaster(10, 10);
    ImageRecord* other = MakeMaster(10, 10);
    ImageRecord* layer = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL);
    // Nothing at all, the master itself, a second master and an image that is already a layer are
    // refused, and the list keeps its one layer.
    for (ImageRecord* image : {(ImageRecord*)nullptr, master, other, layer})
        EXPECT_EQ(AttachImageAsLayer(master, image), 1);
    EXPECT_EQ(ListCount(master->Layers), 1);
    ImageRecord* atomic = MakeImage(1, 1, 0);
    // Makes the next allocation fail, so no list node can be had. The image must then be left
    // atomic, and the switch goes back to -1 before anything else allocates.
    LabelFailAfter = 0;
    EXPECT_EQ(AttachImageAsLayer(master, atomic), 1) << "no node";
    LabelFailAfter = -1;
    EXPECT_EQ(atomic->IsLayer, 0);
}

// Layers named nearest to deepest; the move is made on the named one.
struct LockstepCase {
    const char* Layers;       // one letter per layer, nearest first
    // Added to the flags of the layer in the same place of the Layers string, so at most five
    // letters fit.
    uint32_t Flags[5];
    char Moved;
    const char* Expected;     // the letters that moved
};

TEST_F(LayerListTest, MovingALayerTakesTheLockstepLayersAboveIt)
{
    const uint32_t L = LayerLockstep, S = LayerLocalStack;
    // The walk goes from the moved layer towards the nearest. A lockstep layer comes along, one
    // that is also a local stack is passed over, and one without lockstep ends the walk. In the
    // first case C moves, B is skipped and A moves; in the second E stops it after C. Deeper
    // layers stay, as C and D do when B moves.
    LockstepCase cases[] = {
        {"ABCD", {L, L | S, L, 0}, 'D', "ACD"},
        {"ABECD", {L, L | S, 0, L, 0}, 'D', "CD"},
        {"ABCD", {L, L, L, L}, 'B', "AB"},
        {"ABCD", {0, L, L, L}, 'A', "A"},
        {"ABCD", {L, L, 0, 0}, 'C', "ABC"},
        {"ABCD", {L, 0, L, 0}, 'D', "CD"},
    };
    for (const LockstepCase& c : cases) {
        ImageRecord* master = MakeMaster(10, 10);
        // Finds a layer by its letter, whatever its place in the string.
        ImageRecord* byLetter[26] = {};
        for (int i = 0; c.Layers[i]; i++) {
            ImageRecord* layer = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL);
            // Combined with what AddLayer set, not put in its place.
            layer->Flags |= c.Flags[i];
            byLetter[c.Layers[i] - 'A'] = layer;
        }
        MoveLayerOffset(byLetter[c.Moved - 'A'], 5, -2);
        for (int i = 0; c.Layers[i]; i++) {
            ImageRecord* layer = byLetter[c.Layers[i] - 'A'];
            bool moved = strchr(c.Expected, c.Layers[i]) != nullptr;
            EXPECT_EQ(layer->OffsetX, moved ? 5 : 0) << c.Layers << " moving " << c.Moved << ": " << c.Layers[i];
            EXPECT_EQ(layer->OffsetY, moved ? -2 : 0) << c.Layers[i];
        }
        ImageDestroy(master);
    }
}

TEST_F(LayerListTest, MovingStopsAtTheEndsOfThirtyTwoBitsAndIgnoresAtomicImages)
{
    ImageRecord* master = MakeMaster(10, 10);
    // One step short of each end, so adding 10 or taking 10 away would overflow; the offsets must
    // stop at the limits instead.
    ImageRecord* layer = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL, INT32_MAX - 1, INT32_MIN + 1);
    MoveLayerOffset(layer, 10, -10);
    EXPECT_EQ(layer->OffsetX, INT32_MAX);
    EXPECT_EQ(layer->OffsetY, INT32_MIN);
    ImageRecord* atomic = MakeImage(1, 1, 0);
    MoveLayerOffset(atomic, 3, 3);
    EXPECT_EQ(atomic->OffsetX, 0);
    MoveLayerOffset(nullptr, 3, 3);
    struct Case {
        int Shift, Ctrl;
        // Shift and Ctrl add up: 10 and 50 together give 60, and without either the step is 1.
        int32_t Step;
    } steps[] = {{0, 0, 1}, {1, 0, 10}, {0, 1, 50}, {1, 1, 60}};
    for (const Case& s : steps) EXPECT_EQ(LayerArrowStep(s.Shift, s.Ctrl), s.Step);
}

TEST_F(LayerListTest, MarkUnchangedReachesTheWholeLayeredImage)
{
    ImageRecord* master = MakeMaster(4, 4);
    ImageRecord* a = AddLayer(master, 1, 1, 0, LAYER_MODE_NORMAL);
    ImageRecord* b = AddLayer(master, 1, 1, 0, LAYER_MODE_NORMAL);
    ImageRecord* atomic = MakeImage(1, 1, 0);
    for (ImageRecord* start : {a, master}) {
        // Set anew for each start, so the second round cannot pass on the zeros of the first.
        master->ChangeCount = a->ChangeCount = b->ChangeCount = 3;
        LayersMarkUnchanged(start);
        EXPECT_EQ(master->ChangeCount + a->ChangeCount + b->ChangeCount, 0);
    }
    atomic->ChangeCount = 2;
    LayersMarkUnchanged(atomic);
    EXPECT_EQ(atomic->ChangeCount, 0);
}

TEST_F(LayerListTest, FindNodeOnlyForListedLayers)
{
    ImageRecord* master = MakeMaster(4, 4);
    ImageRecord* a = AddLayer(master, 1, 1, 0, LAYER_MODE_NORMAL);
    ImageRecord* b = AddLayer(master, 1, 1, 0, LAYER_MODE_NORMAL);
    EXPECT_EQ(LayerFindNode(b), master->Layers->Last);
    EXPECT_EQ(LayerFindNode(a), master->Layers->First);
    // The loose image gets the three conditions one at a time: being a layer, having a master, and
    // standing in that master's list. Each stage before the last condition is met must give null.
    ImageRecord* loose = MakeImage(1, 1, 0);
    EXPECT_EQ(LayerFindNode(loose), nullptr);
    loose->IsLayer = 1;
    EXPECT_EQ(LayerFindNode(loose), nullptr) << "no master";
    loose->Master = master;
    EXPECT_EQ(LayerFindNode(loose), nullptr) << "not in the list";
    // Makes the image atomic again, since it claims a master whose list does not hold it.
    loose->IsLayer = 0;
    loose->Master = nullptr;
    EXPECT_EQ(LayerFindNode(nullptr), nullptr);
}

TEST_F(LayerListTest, CopiedAttributesMoveTheAnnotationAndForgetTheOrigin)
{
    ImageRecord* source = MakeImage(2, 2, 0);
    ImageRecord* dest = MakeImage(3, 3, 0);
    snprintf(source->Name, sizeof source->Name, "src");
    // The annotation is a heap block with a single owner. Copying hands it to dest and clears it
    // in source, so that the two records never both hold the pointer.
    source->Annotation = (char*)MemAlloc(8, "Iann");
    source->Origin = dest;
    source->Undone = 1;
    source->Factor = 77;
    source->ChangeCount = 5;
    // Origin and Undone are set on both sides beforehand, which shows that they are cleared in
    // dest, neither copied nor left alone.
    dest->Origin = source;
    dest->Undone = 1;
    char* note = source->Annotation;
    CopyImageAttributes(dest, source);
    EXPECT_STREQ(dest->Name, "src");
    EXPECT_EQ(dest->Annotation, note);
    EXPECT_EQ(source->Annotation, nullptr);
    EXPECT_EQ(dest->Origin, nullptr);
    EXPECT_EQ(dest->Undone, 0);
    EXPECT_EQ(dest->Factor, 77);
    EXPECT_EQ(dest->ChangeCount, 5);
    EXPECT_EQ(dest->Width, 3) << "sizes and blocks stay";
}
