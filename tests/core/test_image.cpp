/*
 * Checks the life of an image record from creation through locking, cloning and annotation to
 * destruction, along with the registry that lists live images. Pixels can be reached only between
 * ImageLock and ImageUnlock, so tests that touch them lock first, while fields and palette are
 * read from the record directly. Hooks placed in CoreHooks write to the static lists below or
 * answer from the static settings, and must be installed before the call they observe. Leaks show
 * as a nonzero MemPlacesInUse at the end, and MemFailAfter makes a chosen allocation fail.
 */
#include "core/image.h"

#include <cstring>

#include <vector>

#include "core/hooks.h"
#include "core/memory.h"
#include "tests/coreutil.h"

class ImageTest : public CoreTest {};

// What the hooks were told, and the settings they answer with.
static std::vector<ImageRecord*> Destroyed, Shown;
static int32_t CompressSetting, QualitySetting;

static void RecordDestroyed(ImageRecord* image)
{
    // Still whole when the hook runs: whatever holds it can look at it.
    EXPECT_NE(image->PixelHandle, 0u);
    // ImageDestroy frees the record after this hook, so the stored pointers may later be compared
    // but not followed.
    Destroyed.push_back(image);
}

static int RecordShown(ImageRecord* image)
{
    Shown.push_back(image);
    return 0;
}

static int32_t AnswerSetting(int id)
{
    return id == CORESET_SAVE_COMPRESS ? CompressSetting : id == CORESET_JPEG_QUALITY ? QualitySetting : 0;
}

TEST_F(ImageTest, SizesBelowOneBecomeOneWithSpareRows)
{
    // Both sizes are raised to 1. With four spare rows that makes 1 x (1 + 4) = 5 pixels and as
    // many row entries.
    ImageRecord* image = ImageCreate(0, -5, "tiny");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 1);
    EXPECT_EQ(image->Height, 1);
    int placePixels = 0, placeRows = 0;
    // The search starts at 1, so an index still 0 afterwards means that the handle was not found.
    for (int i = 1; i < MemPlaces.Capacity; i++) {
        if (MemPlaces.Handle[i] == image->PixelHandle) placePixels = i;
        if (MemPlaces.Handle[i] == image->RowTableHandle) placeRows = i;
    }
    // Each block is recorded with 4 bytes more than was asked for: 5 x 4 + 4 = 24.
    EXPECT_EQ(MemPlaces.Size[placePixels], 5u * 4 + 4);  // 5 pixels
    EXPECT_EQ(MemPlaces.Size[placeRows], 5u * 4 + 4);    // 5 entries
    EXPECT_EQ(ImageDestroy(image), 0);
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(ImageTest, NewImageIsUnlockedOpaqueWithDefaults)
{
    CompressSetting = 0;
    QualitySetting = 42;
    // ImageCreate stores the save settings in the new record, so the hook has to be in place
    // before it runs.
    CoreHooks.Setting = AnswerSetting;
    ImageRecord* image = ImageCreate(10, 3, "new");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->LockCount, 0);
    // Pixels and row table are mapped only while a lock is held; until then the record has just
    // their handles.
    EXPECT_EQ(image->Pixels, nullptr);
    EXPECT_EQ(image->RowOffsets, nullptr);
    EXPECT_EQ(MemRealBytes, (int32_t)sizeof(ImageRecord) + 4);  // only the record stays mapped
    EXPECT_EQ(image->XResNum, 200);
    EXPECT_EQ(image->YResDen, 1);
    EXPECT_EQ(image->AnimFrame, -1);
    EXPECT_EQ(image->Compression, 0);
    EXPECT_EQ(image->Quality, 42);
    EXPECT_EQ(image->HasAlpha, 0);
    EXPECT_EQ(ImageRegistryCount, 1);
    ASSERT_EQ(ImageLock(image), 0);
    // Row offsets count pixels, not bytes: row 2 of a 10 pixel wide image starts at pixel 20,
    // which is byte 80.
    EXPECT_EQ(image->RowOffsets[2], 20u);
    // Opaque black, and the four spare rows zero.
    for (int i = 0; i < 30; i++) EXPECT_EQ(image->Pixels[i * 4 + 3], 255);
    for (int i = 0; i < 30; i++) EXPECT_EQ(image->Pixels[i * 4] | image->Pixels[i * 4 + 1] | image->Pixels[i * 4 + 2], 0);
    // The spare rows follow the picture directly: bytes 120 to 279, for pixels 30 to 69. Their
    // alpha is 0 too, unlike that of the picture.
    for (int i = 30 * 4; i < 70 * 4; i++) EXPECT_EQ(image->Pixels[i], 0);
    ImageUnlock(image);
    ImageDestroy(image);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// The fill writes a first block and copies it: sizes around the block's 1024 pixels.
TEST_F(ImageTest, EveryPixelOpaqueBlackAndSpareRowsZeroAtAnySize)
{
    // The pixel counts fall below, on and just past whole blocks: 1023, 1024 and 1025, then 37 x
    // 29 = 1073, 2048 x 3 = exactly six blocks, 4097 = four blocks and one pixel, and 300 x 7 =
    // two blocks and 52 pixels.
    struct Case {
        int32_t Width, Height;
    } cases[] = {{1, 1}, {1023, 1}, {1024, 1}, {1025, 1}, {37, 29}, {2048, 3}, {1, 4097}, {300, 7}};
    for (const Case& c : cases) {
        ImageRecord* image = ImageCreate(c.Width, c.Height, "fill");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(ImageLock(image), 0);
        size_t count = (size_t)c.Width * (size_t)c.Height;
        // Bad pixels and bytes are counted and checked once per size, so a broken fill gives one
        // message instead of thousands.
        size_t wrong = 0, spare = 0;
        for (size_t i = 0; i < count; i++) {
            const uint8_t* p = image->Pixels + i * 4;
            wrong += p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 255;
        }
        // Four rows of Width pixels follow the picture: for 37 x 29 these are bytes 4292 to 4883.
        for (size_t i = count * 4; i < (count + (size_t)c.Width * 4) * 4; i++) spare += image->Pixels[i] != 0;
        EXPECT_EQ(wrong, 0u) << c.Width << " x " << c.Height;
        EXPECT_EQ(spare, 0u) << c.Width << " x " << c.Height;
        ImageUnlock(image);
        ImageDestroy(image);
    }
}

TEST_F(ImageTest, DefaultPaletteEntries)
{
    // The rows sit where the palette changes its pattern. From 31 to 32 green and blue drop from
    // 255 to 0 while red goes from 0 to 42, and 223 ends that part in white. Entry 224 starts a
    // grey ramp whose values here fit (index - 224) x 255 / 21: 225 gives 12, 244 gives 242 and
    // 245 gives 255. White then holds at 255.
    struct Case {
        int Index;
        uint8_t R, G, B;
    } cases[] = {{0, 0, 0, 0},        {31, 0, 255, 255},     {32, 42, 0, 0},         {223, 255, 255, 255},
                 {224, 0, 0, 0},      {225, 12, 12, 12},     {244, 242, 242, 242},   {245, 255, 255, 255},
                 {255, 255, 255, 255}};
    ImageRecord* image = ImageCreate(2, 2, "pal");
    for (const Case& c : cases) {
        EXPECT_EQ(image->PaletteRed[c.Index], c.R) << c.Index;
        EXPECT_EQ(image->PaletteGreen[c.Index], c.G) << c.Index;
        EXPECT_EQ(image->PaletteBlue[c.Index], c.B) << c.Index;
    }
    ImageDestroy(image);
}

TEST_F(ImageTest, LocksNest)
{
    ImageRecord* image = ImageCreate(4, 4, "lock");
    ASSERT_EQ(ImageLock(image), 0);
    ASSERT_EQ(ImageLock(image), 0);
    // One of two locks is still held, so the pixels must stay mapped for its owner.
    ImageUnlock(image);
    EXPECT_NE(image->Pixels, nullptr);
    EXPECT_EQ(image->LockCount, 1);
    // The last unlock clears the pointer, so a pixel address must not be kept across it.
    ImageUnlock(image);
    EXPECT_EQ(image->Pixels, nullptr);
    EXPECT_EQ(image->LockCount, 0);
    ImageUnlock(image);  // never below zero
    EXPECT_EQ(image->LockCount, 0);
    ImageDestroy(image);
}

TEST_F(ImageTest, NullImageLockShowsMessage11)
{
    InstallHostRecorder();
    EXPECT_EQ(ImageLock(nullptr), 1);
    // This has to be an ASSERT, because the next lines index the first entry.
    ASSERT_EQ(Recorded.Texts.size(), 1u);
    EXPECT_EQ(Recorded.Texts[0], "No images loaded.");
    EXPECT_EQ(Recorded.Titles[0], "Message 011");
}

TEST_F(ImageTest, FailedLockLeavesCountUnchanged)
{
    ImageRecord* image = ImageCreate(4, 4, "lock");
    // Break the row table's handle so that the second mapping fails.
    uint32_t rows = image->RowTableHandle;
    // The pixels are mapped before the row table, so this failure comes with one mapping already
    // made. ImageLock must undo it, which is why Pixels is expected to be null again.
    image->RowTableHandle = 0x7FFFFF;
    EXPECT_EQ(ImageLock(image), 4);
    EXPECT_EQ(image->LockCount, 0);
    EXPECT_EQ(image->Pixels, nullptr);
    // The real handle goes back before the destroy, which needs it to free the row table;
    // otherwise that block would still count in MemPlacesInUse.
    image->RowTableHandle = rows;
    ImageDestroy(image);
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(ImageTest, HugeSizesAreRefusedWithMessage7)
{
    InstallHostRecorder();
    // These sizes go wrong in 32-bit arithmetic. 32768 x 32764 with its four spare rows is 32768 x
    // 32768 pixels, or exactly 2^32 bytes, which would wrap to 0 and look like a tiny request. A
    // height of 0x7FFFFFFF overflows as soon as the spare rows are added.
    struct Case {
        int32_t W, H;
    } cases[] = {{32768, 32764}, {65535, 65535}, {0x7FFFFFFF, 1}, {1, 0x7FFFFFFF}, {40000, 40000}};
    for (const Case& c : cases) {
        EXPECT_EQ(ImageCreate(c.W, c.H, "huge"), nullptr) << c.W << "x" << c.H;
    }
    // Each refusal shows its message exactly once.
    EXPECT_EQ(Recorded.Texts.size(), 5u);
    EXPECT_EQ(Recorded.Texts[0], "Not enough memory for new image.");
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(ImageTest, AllocationFailuresGiveNullAndLeakNothing)
{
    MemFree(MemAlloc(1, "prime"));  // the place table exists: failures hit record, pixels, rows
    for (int fail = 0; fail < 3; fail++) {
        // The value is the number of allocations that still succeed: 0 fails the record, 1 the
        // pixels, 2 the row table. The later the failure, the more blocks ImageCreate has to give
        // back. -1 turns failing off.
        MemFailAfter = fail;
        ImageRecord* image = ImageCreate(8, 8, "fail");
        MemFailAfter = -1;
        EXPECT_EQ(image, nullptr) << fail;
        EXPECT_EQ(MemPlacesInUse, 0) << fail;
    }
}

TEST_F(ImageTest, DestroyTellsTheHookAndCloneAsksToBeShown)
{
    // The lists are static and outlive a test, so entries from an earlier run in the same process
    // would spoil the counts.
    Destroyed.clear();
    Shown.clear();
    CoreHooks.ImageDestroyed = RecordDestroyed;
    CoreHooks.ShowImage = RecordShown;
    ImageRecord* image = ImageCreate(2, 2, "a");
    ImageRecord* quiet = ImageClone(image, 0);
    ImageRecord* shown = ImageClone(image, 1);
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(shown, nullptr);
    // Neither ImageCreate nor a clone made with 0 asks to be shown.
    EXPECT_EQ(Shown, std::vector<ImageRecord*>{shown});
    ImageDestroy(image);
    EXPECT_EQ(Destroyed, std::vector<ImageRecord*>{image});
    EXPECT_EQ(shown->Origin, nullptr);
    ImageDestroy(quiet);
    ImageDestroy(shown);
    EXPECT_EQ(Destroyed.size(), 3u);
    // Destroying null succeeds and must not reach the hook, which would read through the pointer.
    EXPECT_EQ(ImageDestroy(nullptr), 0);
    EXPECT_EQ(Destroyed.size(), 3u);
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(ImageTest, CloneCopiesPixelsAndNamesIt)
{
    // The suffix is added only where the whole name fits: 12 characters plus the 7 of "[clone]"
    // and the terminator take 20 bytes. Thirteen would need 21, so that name is copied without a
    // suffix rather than cut short.
    struct Case {
        const char* Name;
        const char* CloneName;
    } cases[] = {{"twelve_chars", "twelve_chars[clone]"}, {"thirteen_char", "thirteen_char"}, {"", "[clone]"}};
    for (const Case& c : cases) {
        ImageRecord* image = ImageCreate(3, 2, "src");
        strcpy(image->Name, c.Name);
        strcpy(image->FormatName, "BMP");
        image->BitsPerPixel = 24;
        image->HasAlpha = 1;
        // The change count and file type are set to nonzero values because a clone must start both
        // at 0, while the format name, depth and alpha flag are copied.
        image->ChangeCount = 5;
        image->FileType = 7;
        ImageAllocAnnotation(image, 10);
        strcpy(image->Annotation, "hello");
        ImageLock(image);
        // The 3 x 2 picture is 24 bytes, and i x 7 stays at or below 161, so all bytes differ and
        // a shifted copy would show.
        for (int i = 0; i < 24; i++) image->Pixels[i] = (uint8_t)(i * 7);
        ImageUnlock(image);

        // The source is unlocked here, so ImageClone has to take its own locks, and the counts
        // checked below show that it releases them on both images.
        ImageRecord* clone = ImageClone(image, 0);
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->Name, c.CloneName);
        EXPECT_EQ(clone->Origin, image);
        EXPECT_STREQ(clone->Annotation, "hello");
        // The text is copied into a block of the clone's own, so either image can be destroyed
        // first.
        EXPECT_NE(clone->Annotation, image->Annotation);
        EXPECT_STREQ(clone->FormatName, "BMP");
        EXPECT_EQ(clone->BitsPerPixel, 24);
        EXPECT_EQ(clone->HasAlpha, 1);
        EXPECT_EQ(clone->ChangeCount, 0);
        EXPECT_EQ(clone->FileType, 0);
        ImageLock(clone);
        for (int i = 0; i < 24; i++) EXPECT_EQ(clone->Pixels[i], (uint8_t)(i * 7));
        ImageUnlock(clone);
        EXPECT_EQ(clone->LockCount, 0);
        EXPECT_EQ(image->LockCount, 0);

        // The clone's small annotation block grows when more is asked of it.
        EXPECT_EQ(ImageAllocAnnotation(clone, 500), 0);
        EXPECT_GE(MemSizeOf(clone->Annotation), 500u);
        EXPECT_EQ(clone->Annotation[499], 0);

        // The source goes first, so the clone has to live on with its origin cleared.
        ImageDestroy(image);
        EXPECT_EQ(clone->Origin, nullptr);
        ImageDestroy(clone);
    }
    EXPECT_EQ(MemPlacesInUse, 0);
}

TEST_F(ImageTest, AnnotationIsAtLeast324ClearedBytes)
{
    EXPECT_EQ(ImageAllocAnnotation(nullptr, 10), -1);
    ImageRecord* image = ImageCreate(1, 1, "ann");
    EXPECT_EQ(ImageAllocAnnotation(image, 10), 0);
    EXPECT_EQ(MemSizeOf(image->Annotation), 324u);
    for (int i = 0; i < 324; i++) ASSERT_EQ(image->Annotation[i], 0);
    ImageRecord* other = ImageCreate(1, 1, "ann2");
    // Set only after ImageCreate, which allocates three blocks itself and would otherwise be the
    // call to fail.
    MemFailAfter = 0;
    EXPECT_EQ(ImageAllocAnnotation(other, 10), -2);
    MemFailAfter = -1;
    ImageDestroy(other);
    ImageDestroy(image);
}

TEST_F(ImageTest, SetOpaqueOnlyWhenNoAlpha)
{
    ImageRecord* image = ImageCreate(2, 1, "op");
    ImageLock(image);
    // Byte 3 is the alpha of the first pixel; 7 is neither clear nor opaque, so any write to it
    // shows.
    image->Pixels[3] = 7;
    image->HasAlpha = 1;
    // The result is 0 whether or not anything was written, so it does not tell a caller that the
    // image was left alone.
    EXPECT_EQ(ImageSetOpaque(image), 0);
    EXPECT_EQ(image->Pixels[3], 7);
    image->HasAlpha = 0;
    EXPECT_EQ(ImageSetOpaque(image), 0);
    EXPECT_EQ(image->Pixels[3], 255);
    ImageUnlock(image);
    ImageDestroy(image);
}

TEST_F(ImageTest, CreateLockedIsLockedOnce)
{
    ImageRecord* image = ImageCreateLocked(5, 5, "lckd");
    ASSERT_NE(image, nullptr);
    // The lock belongs to the caller, who owes exactly one ImageUnlock.
    EXPECT_EQ(image->LockCount, 1);
    EXPECT_NE(image->Pixels, nullptr);
    ImageUnlock(image);
    ImageDestroy(image);
}

// The table after each step: every live image in it once, in the slot it was given, and the
// count right. Films make and free images by the thousand, in both orders.
static void ExpectRegistryHolds(const std::vector<ImageRecord*>& slots, const char* step)
{
    int32_t live = 0;
    // The walk covers the whole table, beyond the end of slots too, so an image left in a slot
    // that should be empty is found.
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS; i++) {
        ImageRecord* expected = i < (int)slots.size() ? slots[i] : nullptr;
        // A failed ASSERT leaves only this helper, not the test that called it; the step name
        // tells which stage went wrong.
        ASSERT_EQ(ImageRegistry[i], expected) << step << ", slot " << i;
        live += expected != nullptr;
    }
    EXPECT_EQ(ImageRegistryCount, live) << step;
}

TEST_F(ImageTest, RegistryKeepsLiveImagesInTheLowestFreeSlots)
{
    // A model of the registry: the index is the slot, and null marks a free one.
    std::vector<ImageRecord*> slots;
    // The caller predicts the slot. Nothing is compared here; a wrong prediction shows in the next
    // ExpectRegistryHolds.
    auto create = [&](size_t expectedSlot) {
        ImageRecord* image = ImageCreate(1, 1, "reg");
        ASSERT_NE(image, nullptr);
        if (expectedSlot >= slots.size()) slots.resize(expectedSlot + 1);
        slots[expectedSlot] = image;
    };
    // The entry is set to null rather than erased, so that later images keep their slot numbers.
    auto destroy = [&](size_t slot) {
        ImageDestroy(slots[slot]);
        slots[slot] = nullptr;
    };
    for (size_t i = 0; i < 30; i++) create(i);
    ExpectRegistryHolds(slots, "30 made");
    for (size_t i = 29; i >= 20; i--) destroy(i);   // newest first, as a film is freed
    ExpectRegistryHolds(slots, "top ten freed");
    for (size_t i = 0; i < 10; i += 3) destroy(i);   // oldest first, with gaps
    ExpectRegistryHolds(slots, "every third of the first ten freed");
    // Slots 0, 3, 6, 9 and everything from 20 up are free now, so six new images must fill the
    // four gaps before the top grows again.
    for (size_t slot : {0, 3, 6, 9, 20, 21}) create(slot);
    ExpectRegistryHolds(slots, "gaps filled, then the top");
    for (size_t i = 10; i < 20; i++) destroy(i);
    // Slot 20 stays in use above the gap of 10 to 19, so the next image must go to 10, not after
    // the last live one.
    destroy(21);
    ExpectRegistryHolds(slots, "the middle and the top freed");
    create(10);
    ExpectRegistryHolds(slots, "made again in the middle");
    for (size_t i = 0; i < slots.size(); i++)
        if (slots[i]) destroy(i);
    ExpectRegistryHolds(slots, "all freed");
}

// A clone forgets its origin when the origin goes, in whichever slot either sits.
TEST_F(ImageTest, DestroyedOriginIsForgottenAboveAndBelow)
{
    // The three take slots 0, 1 and 2. Freeing slot 1 lets the second clone sit below its origin
    // in slot 2, while the first sits above its origin in slot 0, so clearing the links must cover
    // the table in both directions.
    ImageRecord* first = ImageCreate(1, 1, "a");
    ImageRecord* spare = ImageCreate(1, 1, "b");
    ImageRecord* last = ImageClone(first, 0);
    ImageDestroy(spare);
    ImageRecord* below = ImageClone(last, 0);   // takes the freed slot below its origin
    ASSERT_EQ(ImageRegistry[1], below);
    ImageDestroy(first);
    EXPECT_EQ(last->Origin, nullptr);
    // Only links to the destroyed image are cleared; the origin of the other clone is still alive.
    EXPECT_EQ(below->Origin, last);
    ImageDestroy(last);
    EXPECT_EQ(below->Origin, nullptr);
    ImageDestroy(below);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// A full table leaves a new image out; a freed slot takes the next one.
TEST_F(ImageTest, FullRegistryLeavesNewImagesOutUntilASlotIsFreed)
{
    std::vector<ImageRecord*> images;
    // One image more than there are slots: it is created normally but never listed.
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS + 1; i++) images.push_back(ImageCreate(1, 1, "full"));
    EXPECT_EQ(ImageRegistryCount, IMAGE_REGISTRY_SLOTS);
    EXPECT_EQ(ImageRegistry[IMAGE_REGISTRY_SLOTS - 1], images[IMAGE_REGISTRY_SLOTS - 1]);
    ImageDestroy(images[IMAGE_REGISTRY_SLOTS]);   // never in the table: nothing changes
    EXPECT_EQ(ImageRegistryCount, IMAGE_REGISTRY_SLOTS);
    // The table was filled in order from empty, so images[100] is in slot 100, and that is the
    // only free slot for the next image.
    ImageDestroy(images[100]);
    ImageRecord* next = ImageCreate(1, 1, "next");
    EXPECT_EQ(ImageRegistry[100], next);
    ImageDestroy(next);
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS; i++)
        if (i != 100) ImageDestroy(images[i]);
    EXPECT_EQ(ImageRegistryCount, 0);
}
