// Every neighbourhood filter as a user runs it: through qvop on a photo-like fixture with a
// mask that selects part of it (the unselected pixels stay, the selected ones change), and in
// process through Execute Operation, where one undo gives the image back byte for byte and a
// second run gives the same result again.
#include "tests/ops/filtertest.h"
#include "tests/ops/qvoptest.h"

#include <cstring>
#include <utility>

namespace {

struct FilterCase {
    int32_t Op;
    const char* Name;
    const char* Set;   // qvop arguments
};

const FilterCase Filters[] = {
    {3155, "Blur", "--set 12410=35"},
    {3154, "Sharpen", "--set 12310=100 --set 12320=20"},
    {3234, "HRemove", ""},
    {3235, "VRemove", ""},
    {3229, "Truncate", "--set 17189=5"},
    {3156, "Remove", "--set 12510=20"},
    {3157, "Shave", "--set 12610=16 --set 12620=0"},
    {3151, "Relief", "--set 15310=4"},
    {3263, "Enhance", "--set 17423=10"},
    {3152, "Dither", "--set 12110=4 --set 12120=4 --set 12130=40 --set 12160=4"},
    {3153, "Elevations", "--set 12210=127 --set 12220=50 --set 12230=0"},
    {3261, "RIC", ""},
    {3262, "RIS", ""},
    {3248, "RIP", ""},
    {3252, "Maximum", ""},
    {3249, "Minimum", ""},
    {3574, "Convolve", "--set 17177=-1 --set 17181=1"},
    {3161, "Derivative", "--set 12810=4"},
    {3162, "Variance", "--set 12930=4 --set 12910=2"},
    {3226, "NLog", "--set 17188=10"},
};

const int32_t W = 40, H = 30;

// A rectangle well inside the image at 255, one column of it at 128, the rest 0.
uint8_t MaskAt(int32_t x, int32_t y)
{
    if (x < 8 || x > 31 || y < 6 || y > 23) return 0;
    return x == 20 ? 128 : 255;
}

// Smooth shading with grain and a few specks, so that every filter finds something to do.
uint32_t PhotoAt(int32_t x, int32_t y)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    int32_t grain = (int32_t)(h >> 24) % 17 - 8;
    int32_t r = 40 + x * 4 + grain, g = 60 + y * 5 - grain, b = 200 - x * 2 - y * 2 + grain / 2;
    if ((x * 7 + y * 3) % 23 == 0) r = g = b = 250;   // specks
    if (x == 14 && y > 4 && y < 26) r = g = b = 10;   // a scratch
    return 0xFF000000u | (uint32_t)ClampByte(r) | (uint32_t)ClampByte(g) << 8 | (uint32_t)ClampByte(b) << 16;
}

class FilterRunTest : public FilterTest {};

TEST_F(FilterRunTest, QvopChangesTheSelectionAndNothingElse)
{
    std::vector<uint32_t> photo;
    std::vector<uint8_t> mask;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            photo.push_back(PhotoAt(x, y));
            mask.push_back(MaskAt(x, y));
        }
    std::string in = Temp(".pam"), maskFile = Temp(".pgm");
    ASSERT_EQ(qvoptest::WritePam(in, W, H, photo), 0);
    ASSERT_EQ(qvoptest::WritePgm(maskFile, W, H, mask), 0);
    for (const FilterCase& c : Filters) {
        std::string out = Temp(".pam");
        qvoptest::QvopRun run = qvoptest::Qvop(c.Op, in, out, std::string(c.Set) + " --mask " + maskFile);
        ASSERT_EQ(run.Status, 0) << c.Name << ": " << run.Output;
        EXPECT_NE(run.Output.find("result 0"), std::string::npos) << c.Name << ": " << run.Output;
        std::vector<uint32_t> result = qvoptest::ReadWords(out);
        ASSERT_EQ(result.size(), photo.size()) << c.Name;
        int changed = 0, strayed = 0;
        for (size_t i = 0; i < photo.size(); i++) {
            if (result[i] == photo[i]) continue;
            if (mask[i]) changed++;
            else strayed++;
        }
        EXPECT_GT(changed, 0) << c.Name;
        EXPECT_EQ(strayed, 0) << c.Name;
    }
}

TEST_F(FilterRunTest, UndoGivesTheImageBackAndARerunRepeats)
{
    for (const FilterCase& c : Filters) {
        int32_t view = MakeView(W, H, PhotoAt);
        ImageRecord* image = ImageOf(view);
        SetMask(view, MaskAt);
        // The qvop arguments' parameter rows, set in process and put back afterwards.
        std::vector<std::pair<void*, uint32_t>> kept;
        std::string set = c.Set;
        for (size_t at = set.find("--set "); at != std::string::npos; at = set.find("--set ", at + 1)) {
            int32_t id = 0;
            float value = 0;
            ASSERT_EQ(sscanf(set.c_str() + at, "--set %d=%f", &id, &value), 2) << c.Name;
            const OperationDescriptor& d = OpTable[FindOpIndex(c.Op)];
            for (int r = 0; r < OP_PARAM_ROWS; r++)
                if (d.ParamId[r] == id) {
                    uint32_t old;
                    memcpy(&old, d.ParamValue[r], 4);
                    kept.push_back({d.ParamValue[r], old});
                    if (d.ParamKind[r] == PARAM_FLOAT) *(float*)d.ParamValue[r] = value;
                    else *(int32_t*)d.ParamValue[r] = (int32_t)value;
                }
        }
        std::string before = Pixels(image);
        int32_t changes = image->ChangeCount;
        ASSERT_EQ(Run(c.Op, view), 0) << c.Name;
        std::string after = Pixels(image);
        EXPECT_NE(after, before) << c.Name;
        EXPECT_EQ(image->ChangeCount, changes + 1) << c.Name;
        ASSERT_EQ(UndoImage(image), 0) << c.Name;
        EXPECT_EQ(Pixels(image), before) << c.Name;
        SetMask(view, MaskAt);
        ASSERT_EQ(Run(c.Op, view), 0) << c.Name;
        EXPECT_EQ(Pixels(image), after) << c.Name;
        for (auto k = kept.rbegin(); k != kept.rend(); ++k) memcpy(k->first, &k->second, 4);
    }
}

}   // namespace
