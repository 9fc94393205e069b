// The installer library's file-type table and save dispatcher: savable and loadable rows,
// depth captions with their suffixes, extension look-up, the refusals' texts, writer
// failures passed on, and the library's own messages and progress led to the host slots.
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "installer/filetypetable.h"
#include "installer/imagelib.h"
#include "services/progress.h"
#include "tests/installer/insttest.h"

// Checks the installer library's table of file types and the save dispatcher that works from it.
// The first tests put row numbers, depth choices and extensions to the look-up functions and
// compare the answers with fixed values. The later ones attach a row and a depth choice to an
// image with SetImageSaveChoice, and SaveImageByType then picks the writer from that stored
// choice, returning 0 for success and 1 for refusal or failure. Error texts and progress are read
// from Slots, which the base fixture empties before each test.
class FileTypeTableTest : public InstallerTest {};

TEST_F(FileTypeTableTest, SavableAndLoadableRows)
{
    std::vector<int32_t> savable;
    // FileTypeSavableRow turns a position in the savable list into a table row and goes negative
    // past the end, which ends the loop.
    for (int32_t k = 0; FileTypeSavableRow(k) >= 0; k++) savable.push_back(FileTypeSavableRow(k));
    EXPECT_EQ(savable, (std::vector<int32_t>{0, 1, 2, 3, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    // The two look-ups must be inverses: position 4 holds row 7, so row 7 has to give 4. Row 4 is
    // not savable and gives -1.
    for (size_t k = 0; k < savable.size(); k++) EXPECT_EQ(FileTypeSavablePosition(savable[k]), (int32_t)k);
    EXPECT_EQ(FileTypeSavablePosition(4), -1);
    for (int32_t r = 0; r < FILE_TYPE_ROWS; r++) EXPECT_TRUE(FileTypeCanLoad(r)) << r;
    // Valid rows run from 0 to 24. A negative row counts as past the end too, so one check covers
    // both sides.
    EXPECT_TRUE(IsPastEndRow(25));
    EXPECT_TRUE(IsPastEndRow(-1));
    EXPECT_FALSE(IsPastEndRow(24));
    EXPECT_EQ(FileTypeExtension(25), nullptr);
    EXPECT_STREQ(FileTypeFilterName(6), "PSD (*.psd)");
}

TEST_F(FileTypeTableTest, OptionsAndDepthCounts)
{
    EXPECT_TRUE(FileTypeHasQuality(17));
    EXPECT_TRUE(FileTypeHasInterlace(2));
    EXPECT_TRUE(FileTypeHasInterlace(23));
    EXPECT_FALSE(FileTypeHasInterlace(0));
    EXPECT_TRUE(FileTypeHasCompression(21));
    EXPECT_TRUE(FileTypeHasCompression(22));
    // This is the highest valid choice, not a count: row 1 offers choices 0 to 3. Row 6 offers no
    // depth to save at, hence -1.
    EXPECT_EQ(FileTypeLastDepthIndex(1), 3);
    EXPECT_EQ(FileTypeLastDepthIndex(21), 2);
    EXPECT_EQ(FileTypeLastDepthIndex(6), -1);
}

TEST_F(FileTypeTableTest, DepthCaptions)
{
    // The ending depends on the row as well as the depth: 8-bit is marked greyscale in row 21 but
    // reduction in row 23, and 24-bit is lossy in row 17 but bare in row 1.
    struct Case {
        int32_t Row, Choice;
        const char* Text;
    } cases[] = {
        {1, 2, "4-bit (16 values) - [reduction]"},
        {1, 0, "24-bit (16m colors)"},
        {1, 3, "1-bit (2 values) - [reduction]"},
        {17, 0, "24-bit (16m colors) - [lossy]"},
        {21, 2, "8-bit (256 values) - [greyscale]"},
        {21, 0, "32-bit (16m colors + Alpha)"},
        {23, 2, "8-bit (256 values) - [reduction]"},
        {3, 0, "24-bit (16m colors) - [lossy]"},
    };
    for (const Case& c : cases) EXPECT_STREQ(FileTypeDepthText(c.Row, c.Choice), c.Text) << c.Row << " " << c.Choice;
    for (int32_t choice : {-1, 0, 1, 5}) EXPECT_EQ(FileTypeDepthText(6, choice), nullptr);
    // Choice 4 is one past the last index of row 1, so there is no caption.
    EXPECT_EQ(FileTypeDepthText(1, 4), nullptr);
    EXPECT_STREQ(RawChannelCaption(0), "Greyscale File");
    EXPECT_STREQ(RawChannelCaption(10), "R, G & B Files");
    EXPECT_EQ(RawChannelCaption(11), nullptr);
    // The first number is a bit's position and the second the colour depth it stands for. Position
    // 3 stands for none and gives 0.
    struct Bits {
        int32_t Bit, Value;
    } bits[] = {{0, 32}, {1, 24}, {2, 8}, {6, 4}, {9, 1}, {3, 0}};
    for (const Bits& b : bits) EXPECT_EQ(DepthBitToBits(b.Bit), b.Value);
}

TEST_F(FileTypeTableTest, RowsOfExtensions)
{
    // Case is ignored, but the whole extension must match the table, so "jpeg" does not find the
    // row of "jpg". A null pointer is answered with -1.
    EXPECT_EQ(FileTypeRowOfExtension("JPG"), 17);
    EXPECT_EQ(FileTypeRowOfExtension("rgb"), 21);
    EXPECT_EQ(FileTypeRowOfExtension("Trm"), 24);
    EXPECT_EQ(FileTypeRowOfExtension("jpeg"), -1);
    EXPECT_EQ(FileTypeRowOfExtension(nullptr), -1);
}

static ImageRecord* SmallImage(void)
{
    // Red changes with each column and green with each row, so a run-length writer finds no equal
    // neighbours to pack. The caller must destroy the image.
    return MakeImage(3, 2, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = (uint8_t)(x * 80);
        p[1] = (uint8_t)(y * 90);
        p[2] = 7;
        p[3] = 255;
    });
}

TEST_F(FileTypeTableTest, RefusalsSayWhyAndReturnFailure)
{
    ImageRecord* image = SmallImage();
    std::string path = Temp(".x");
    struct Case {
        int32_t Row;
        const char* Text;
    } cases[] = {
        {5, "This type (9) is unavailable as a saver at this time"},
        {4, "This type (FLIC (FLC)) is unavailable as a saver at this time"},
        {10, "This type (FLIC (FLI)) is unavailable as a saver at this time"},
        {11, "This type (21) is unavailable as a saver at this time"},
    };
    for (const Case& c : cases) {
        // Emptied for every row, so the count of one below belongs to this save alone.
        Slots.Errors.clear();
        SetImageSaveChoice(image, c.Row, 0);
        EXPECT_EQ(SaveImageByType(path.c_str(), image), 1);
        ASSERT_EQ(Slots.Errors.size(), 1u) << c.Row;
        EXPECT_EQ(Slots.Errors[0], c.Text);
    }
    // A depth the row does not offer, and no choice at all, refuse silently.
    Slots.Errors.clear();
    // Row 9 does save at choice 0, as the next test shows, so here it is choice 1 alone that is
    // refused.
    SetImageSaveChoice(image, 9, 1);
    EXPECT_EQ(SaveImageByType(path.c_str(), image), 1);
    ForgetImageSaveChoice(image);
    EXPECT_EQ(SaveImageByType(path.c_str(), image), 1);
    EXPECT_TRUE(Slots.Errors.empty());
    // No refusal may leave an empty file behind at the path.
    EXPECT_FALSE(FileExists(path.c_str()));
    ImageDestroy(image);
}

TEST_F(FileTypeTableTest, DispatcherRunsTheRowsWriterAtItsDepth)
{
    ImageRecord* image = SmallImage();
    struct Case {
        int32_t Row, Choice;
        const char* Suffix;
        size_t Bytes;          // the file's size, 0: only that it exists
    } cases[] = {
        {9, 0, ".pix", 10 + 2 * 3 * 4},   // Alias: no two neighbours alike
        {16, 0, ".raw", 3 * 2 * 3},
        {15, 0, ".gry", 3 * 2},
        {12, 0, ".red", 3 * 2},
        {21, 2, ".rgb", 0},
        {1, 0, ".bmp", 0},
        {23, 0, ".png", 0},
        {24, 1, ".trm", 0},
        {2, 0, ".gif", 0},
    };
    for (const Case& c : cases) {
        std::string path = Temp(c.Suffix);
        SetImageSaveChoice(image, c.Row, c.Choice);
        EXPECT_EQ(SaveImageByType(path.c_str(), image), 0) << c.Suffix;
        Bytes file = ReadBytes(path);
        if (c.Bytes) EXPECT_EQ(file.size(), c.Bytes) << c.Suffix;
        EXPECT_FALSE(file.empty()) << c.Suffix;
    }
    // Row 21 is saved once more because SaveBits tells of the latest save, and the loop went on to
    // other rows. Choice 2 of that row is its 8-bit depth.
    SetImageSaveChoice(image, 21, 2);
    SaveImageByType(Temp(".rgb").c_str(), image);
    EXPECT_EQ(SaveBits, 8);
    EXPECT_TRUE(Slots.Errors.empty());
    ImageDestroy(image);
}

TEST_F(FileTypeTableTest, WriterFailureIsReturned)
{
    ImageRecord* image = SmallImage();
    SetImageSaveChoice(image, 22, 0);
    // The folder does not exist, so the writer fails when it opens the file, and its result has to
    // come back through the dispatcher.
    EXPECT_EQ(SaveImageByType("/nonexistent-folder/x.ppm", image), 1);
    ASSERT_EQ(Slots.Errors.size(), 1u);
    EXPECT_EQ(Slots.Errors[0], "PPM saver: could not open file");
    // The shared writers report through the numbered messages, which reach the error slot.
    Slots.Errors.clear();
    SetImageSaveChoice(image, 1, 0);
    EXPECT_EQ(SaveImageByType("/nonexistent-folder/x.bmp", image), 1);
    ASSERT_FALSE(Slots.Errors.empty());
    ImageDestroy(image);
}

TEST_F(FileTypeTableTest, SharedMessagesAndProgressReachTheSlots)
{
    ShowNumberedMessage(26, 0);
    ASSERT_EQ(Slots.Errors.size(), 1u);
    // The number is padded to three digits, and the text follows on a new line.
    EXPECT_EQ(Slots.Errors[0], "Message 026\nProblem writing file.");
    BeginProgress("Reading TGA", 10, 1);
    StepProgress(5);
    EndProgress();
    EXPECT_EQ(Slots.Opened, (std::vector<std::string>{"Reading TGA"}));
    // Opening reports 0 at once, and 5 steps out of 10 are passed on as 50, so the slot receives
    // percentages.
    EXPECT_EQ(Slots.Values, (std::vector<int32_t>{0, 50}));
    EXPECT_EQ(Slots.Closes, 1);
}
