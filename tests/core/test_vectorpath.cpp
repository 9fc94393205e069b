// The vector path the environment names: each path by its name, nothing when unset, and a
// refusal that names the value and lists every path for anything else.
#include "core/vectorpath.h"

#include <cstdlib>
#include <string>

#include "tests/coreutil.h"

class VectorEnvironmentTest : public CoreTest {
protected:
    void TearDown() override
    {
        unsetenv("QV_VECTORS");
        CoreTest::TearDown();
    }
};

TEST_F(VectorEnvironmentTest, EachNameIsItsPathAndEveryOtherValueIsRefused)
{
    const char* const list = "use scalar, sse, avx2 or avx512";
    const struct {
        const char* Value;   // null: unset
        int32_t Path;
    } cases[] = {
        {nullptr, VECTOR_PATHS}, {"scalar", VECTOR_SCALAR}, {"sse", VECTOR_SSE}, {"avx2", VECTOR_AVX2},
        {"avx512", VECTOR_AVX512}, {"AVX2", -1}, {"avx", -1}, {"", -1}, {"avx2 ", -1}, {"sse2", -1},
    };
    for (const auto& c : cases) {
        if (c.Value) setenv("QV_VECTORS", c.Value, 1);
        else unsetenv("QV_VECTORS");
        const std::string shown = c.Value ? c.Value : "(unset)";
        EXPECT_EQ(VectorPathOfEnvironment(), c.Path) << shown;
        char text[200] = "untouched";
        const int refused = VectorPathEnvironmentRefusal(text, sizeof text);
        EXPECT_EQ(refused, c.Path < 0 ? 1 : 0) << shown;
        if (c.Path < 0)
            EXPECT_EQ(std::string(text), "QV_VECTORS=" + shown + " names no vector path: " + list);
        else
            EXPECT_STREQ(text, "untouched") << shown;
    }
}
