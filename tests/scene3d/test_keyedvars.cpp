// Keyed scene variables: constants, linear and spline keys fitted to the animation, and the
// guards on hostile key frames.
#include <cmath>
#include <string>

#include "core/labelalloc.h"
#include "scene3d/keyedvars.h"
#include "services/filmstate.h"
#include "tests/scene3d/scenetest.h"

namespace {

class KeyedVariableTest : public SceneTest {};

void Keys(const char* name, const char* numbers, int32_t splined = 0)
{
    int32_t consumed = 0;
    ParseKeys(name, numbers, splined, &consumed);
}

double ValueAt(const char* name, int32_t frame, int32_t frames)
{
    TimeLineCurrentFrame = (uint32_t)frame;
    TimeLineModel.FrameCount = frames;
    return KeyedVariableValue(name);
}

TEST_F(KeyedVariableTest, TagsDefineConstantsAndCurvesOrNothing)
{
    Keys("five", " 5>");
    Keys("odd", " 1 0 10>");
    Keys("none", " >");
    EXPECT_EQ(KeyedVariableCount, 1);
    EXPECT_EQ(KeyedVariableValue("FIVE"), 5.0);
    EXPECT_EQ(KeyedVariableValue("odd"), 0.0);
    EXPECT_EQ(KeyedVariableValue(""), 0.0);
    // Commas do not separate: "1,0" and "10,100" are the two numbers 1 and 10.
    Keys("comma", " 1,0 10,100>");
    ASSERT_EQ(KeyedVariableCount, 2);
    const KeyedVariable* k = KeyedVariableTable[1].Record;
    EXPECT_EQ(k->PointCount, 3);
    EXPECT_EQ(k->Frames[1], 1);
    EXPECT_EQ(k->Values[1], 10.0);
    EXPECT_EQ(ValueAt("comma", 4, 10), 10.0);
    // The first of two tags of one name is the one read.
    Keys("five", " 6>");
    EXPECT_EQ(KeyedVariableValue("five"), 5.0);
}

TEST_F(KeyedVariableTest, LinearKeysFollowTheFrames)
{
    Keys("ramp", " 1 0 10 100>");
    EXPECT_NEAR(ValueAt("ramp", 0, 10), 100.0 / 9, 1e-12);
    EXPECT_NEAR(ValueAt("ramp", 4, 10), 500.0 / 9, 1e-12);
    EXPECT_EQ(ValueAt("ramp", 8, 10), 100.0);
    EXPECT_EQ(ValueAt("ramp", 9, 10), 100.0);
    EXPECT_EQ(ValueAt("ramp", 50, 10), 100.0);
    // Twenty frames stretch keys ending at 10 by two: frame index 9 is halfway.
    EXPECT_NEAR(ValueAt("ramp", 8, 20), 100.0 * 9 / 18, 1e-12);
}

TEST_F(KeyedVariableTest, SplinedKeysPassThroughEveryKey)
{
    Keys("wave", " 1 0 5 10 9 0 13 10>", 1);
    // Frames count from 1 against key positions key - 1: key k is met at frame index k - 2.
    const int32_t keyFrames[] = {5, 9, 13};
    const double keyValues[] = {10, 0, 10};
    for (int i = 0; i < 3; i++) EXPECT_NEAR(ValueAt("wave", keyFrames[i] - 2, 13), keyValues[i], 1e-9) << i;
    double between = ValueAt("wave", 2, 13);
    EXPECT_GT(between, 0.0);
    EXPECT_LT(between, 10.5);
    const double step[] = {0, 0, 10, 10};
    EXPECT_NEAR(KeySplineEvaluate(0.5, 4, step, 1), 5.0, 1e-12);
}

TEST_F(KeyedVariableTest, HostileKeyFramesStayDefined)
{
    // A last key at frame 0 or below is taken unscaled; huge frames are held to 32 bits.
    Keys("zero", " 0 1 0 2>");
    Keys("negative", " -5 1 -3 2>");
    Keys("huge", " 1 0 1e30 100>");
    Keys("nan", " 1 0 !log(-1) 5>");
    for (const char* name : {"zero", "negative", "huge", "nan"}) {
        double v = ValueAt(name, 3, 10);
        EXPECT_TRUE(std::isfinite(v)) << name;
    }
    EXPECT_EQ(KeyedVariableTable[2].Record->Frames[2], INT32_MAX);
    EXPECT_EQ(ValueAt("zero", 0, 10), 2.0);
}

TEST_F(KeyedVariableTest, LongNamesAndTokensAreBounded)
{
    Keys(std::string(31, 'n').c_str(), " 1>");
    Keys(std::string(32, 'm').c_str(), " 2>");
    EXPECT_EQ(KeyedVariableCount, 1);
    EXPECT_EQ(KeyedVariableValue(std::string(32, 'm').c_str()), 0.0);
    std::string longToken = " " + std::string(39, '1') + std::string(500, '9') + ">";
    int32_t consumed = 0;
    ParseKeys("long", longToken.c_str(), 0, &consumed);
    EXPECT_EQ(consumed, 540);
    EXPECT_NEAR(KeyedVariableValue("long") / 1.1111111111111111e38, 1.0, 1e-6);
    // The table stops at its size without an overrun.
    for (int i = 0; i < KEYED_VARIABLE_SLOTS + 5; i++) Keys("c", " 1>");
    EXPECT_EQ(KeyedVariableCount, KEYED_VARIABLE_SLOTS);
    KeyedVariablesFree();
    EXPECT_EQ(KeyedVariableCount, 0);
}

TEST_F(KeyedVariableTest, AllocationFailureDropsTheVariable)
{
    for (int32_t failAfter : {0, 1, 2}) {
        LabelFailAfter = failAfter;
        Keys("k", " 1 0 10 100>");
        LabelFailAfter = -1;
        EXPECT_EQ(KeyedVariableCount, 0) << failAfter;
    }
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(KeyedVariableTest, ClampAndSmoothStep)
{
    EXPECT_EQ(ClampRange(-1, 0, 1), 0);
    EXPECT_EQ(ClampRange(NAN, 0, 1), 0);
    EXPECT_EQ(ClampRange(0.5, 0, 1), 0.5);
    EXPECT_EQ(ClampRange(2, 0, 1), 1);
    EXPECT_EQ(SmoothStep(1, 2, 0.5), 0);
    EXPECT_EQ(SmoothStep(1, 2, 2), 1);
    EXPECT_EQ(SmoothStep(1, 2, 1.5), 0.5);
    EXPECT_EQ(SmoothStep(1, 1, 1), 1);
}

}  // namespace
