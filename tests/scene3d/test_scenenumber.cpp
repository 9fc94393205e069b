// Scene numbers and "!" expressions.
#include <cmath>
#include <cstring>
#include <string>

#include "ops/geometry/transitiontime.h"
#include "scene3d/scene.h"
#include "scene3d/scenenumber.h"
#include "services/filmstate.h"
#include "tests/scene3d/scenetest.h"

namespace {

struct ExpressionCase {
    const char* Text;
    double Value;
    int32_t Error;
};

class SceneNumberTest : public SceneTest {};

// Hands the evaluator a writable copy, because it takes a char pointer that it may write through.
// Starting the value at -99 makes a result that was never stored stand out from a real 0.
double Evaluate(const char* text, int32_t* error)
{
    std::string copy = text;
    double value = -99;
    int32_t assigned;
    *error = EvaluateSceneExpression(&copy[0], &value, &assigned);
    return value;
}

TEST_F(SceneNumberTest, ExpressionsGiveTheirValuesAndErrors)
{
    // Several rows pin behaviour that ordinary arithmetic would not predict. A leading minus binds
    // tighter than a power, so -2^2 is (-2)^2 = 4. A second power in a row ends the expression, so
    // 2^3^2 is 8 with no error, and 1e5 and 1,2 likewise stop at 1. A failing row still has a
    // value: 1/0 keeps its left operand 1 beside error 3.
    const ExpressionCase cases[] = {
        {"2*(3+4)", 14, 0},   {"-2^2", 4, 0},        {"2^3^2", 8, 0},     {"7%3", 1, 0},       {"-7%3", -1, 0},
        {"1/0", 1, 3},        {"hyp(3,4)", 5, 0},    {"hyp(3)", 0, 7},    {"sin()", 0, 8},     {"foo(1)", 0, 6},
        {"cframe", 0, 0},     {"1e5", 1, 0},         {"X+1", 1, 0},       {"(1+2", 3, 2},      {"()", 0, 8},
        {"", 0, 9},           {"   ", 0, 9},         {"2+", 2, 1},        {"2 # 3", 2, 1},     {"1.2.3", 1.2, 0},
        {"deg(rad(90))", 90, 0}, {"sqrt(16)+abs(-2)", 6, 0}, {"floor(2.7)*ceil(0.2)", 2, 0}, {"1,2", 1, 0},
        {"2*-3", -6, 0},      {"+5", 5, 0},          {"((((2))))", 2, 0},
    };
    for (const ExpressionCase& c : cases) {
        int32_t error;
        double value = Evaluate(c.Text, &error);
        EXPECT_EQ(error, c.Error) << c.Text;
        EXPECT_NEAR(value, c.Value, 1e-12) << c.Text;
    }
}

TEST_F(SceneNumberTest, AnimationFunctionsReadTheTimeLine)
{
    TimeLineModel.FrameCount = 5;
    TimeLineCurrentFrame = 2;
    TransitionTime = 0.25f;
    // With 5 frames and frame 2 current, linv divides by the last frame index, 2 / 4 = 0.5, while
    // loopv divides by the frame count, 2 / 5 = 0.4, so a loop does not repeat its first frame at
    // the end.
    const ExpressionCase cases[] = {
        {"cframe(0)", 2, 0}, {"tframes(1)", 5, 0}, {"linv(0)", 0.5, 0}, {"loopv(0)", 0.4, 0}, {"ttime(0)", 0.25, 0},
    };
    for (const ExpressionCase& c : cases) {
        int32_t error;
        EXPECT_NEAR(Evaluate(c.Text, &error), c.Value, 1e-12) << c.Text;
        EXPECT_EQ(error, 0) << c.Text;
    }
    // One frame: the linear position is 0, not a division by zero.
    TimeLineModel.FrameCount = 1;
    TimeLineCurrentFrame = 0;
    int32_t error;
    EXPECT_EQ(Evaluate("linv(0)", &error), 0.0);
}

TEST_F(SceneNumberTest, AssignmentsFillTheTableButAreNotReadBack)
{
    std::string text = "a=2*3";
    double value;
    int32_t assigned;
    EXPECT_EQ(EvaluateSceneExpression(&text[0], &value, &assigned), 0);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(assigned, 1);
    EXPECT_STREQ(ExpressionVariableTable[0].Name, "a");
    int32_t error;
    EXPECT_EQ(Evaluate("a+1", &error), 1);   // names read keyed variables only
    // An assignment with nothing after the sign empties the slot's name again. The loop below
    // relies on that, since it needs each slot to be free.
    std::string clear = "a=";
    EvaluateSceneExpression(&clear[0], &value, &assigned);
    EXPECT_STREQ(ExpressionVariableTable[0].Name, "");
    // A full table is error 5.
    char name[16];
    for (int i = 0; i < EXPR_VARIABLE_SLOTS; i++) {
        snprintf(name, sizeof name, "v%d", i);
        ASSERT_EQ(ExprVariableSet(name, i), 0);
    }
    std::string more = "new=1";
    EXPECT_EQ(EvaluateSceneExpression(&more[0], &value, &assigned), EXPR_TOO_MANY_VARIABLES);
}

TEST_F(SceneNumberTest, LongNamesAndNumbersStayBounded)
{
    std::string longName(500, 'q');
    int32_t error;
    EXPECT_EQ(Evaluate((longName + "+1").c_str(), &error), 1);
    EXPECT_EQ(error, 0);
    // This is 1 followed by 100 zeros, 1e100. Dividing by that first turns the tolerance of 1e-9
    // into a relative one.
    std::string longNumber = "1" + std::string(100, '0');
    EXPECT_NEAR(Evaluate(longNumber.c_str(), &error) / 1e100, 1.0, 1e-9);
    std::string nested = std::string(5000, '(') + "1" + std::string(5000, ')');
    Evaluate(nested.c_str(), &error);
    EXPECT_EQ(error, EXPR_SYNTAX);   // deeper than the evaluator goes
}

struct NumberCase {
    const char* Text;
    float Value;
    const char* Rest;   // text at the returned delimiter
};

TEST_F(SceneNumberTest, ParseNumberReadsLiteralsNamesAndExpressions)
{
    // The returned pointer stands on the delimiter, not past it. A word that begins with digits
    // gives those digits and is skipped whole, so "3abc x" is 3 with " x" left. In an expression
    // the comma does not delimit, because function arguments need it: "!1,!2>" is read up to ">"
    // and gives 1.
    const NumberCase cases[] = {
        {"  ,12.5 7", 12.5f, " 7"}, {"-3>", -3.0f, ">"},      {".5,1", 0.5f, ",1"},     {"1e5", 100000.0f, ""},
        {"3abc x", 3.0f, " x"},     {"abc", 0.0f, ""},        {"!2*(3+4) 1", 14.0f, " 1"}, {"!1,!2>", 1.0f, ">"},
        {"+5", 0.0f, ""},           {"!hyp(3,4)\"", 5.0f, "\""}, {"0x10", 0.0f, ""},      {"inf", 0.0f, ""},
    };
    for (const NumberCase& c : cases) {
        std::string text = c.Text;
        float value = -1;
        char* rest = SceneParseNumber(&text[0], &value);
        EXPECT_FLOAT_EQ(value, c.Value) << c.Text;
        EXPECT_STREQ(rest, c.Rest) << c.Text;
        EXPECT_EQ(text, c.Text) << "the text is put back";
    }
    float value = 5;
    // Null text comes back as null, and the value is still written: the 5 becomes 0.
    EXPECT_EQ(SceneParseNumber(nullptr, &value), nullptr);
    EXPECT_EQ(value, 0.0f);
}

}  // namespace
