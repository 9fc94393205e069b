// The plane rotation: its own value of pi, the exact copies at 0 and 360 degrees, and a full
// turn that is computed rather than copied.
#include <cmath>

#include "ops/geometry/planerotation.h"
#include "tests/testutil.h"

TEST(PlaneRotationTest, RotateXYDegreesUsesItsOwnPi)
{
    RotateXYDegrees(90.0f, 1.0, 0.0);
    double a = 90.0 * (3.14159265397938 / 180.0);
    EXPECT_EQ(RotatedX, cos(a));
    EXPECT_EQ(RotatedY, sin(a));
    EXPECT_NE(RotatedX, 0.0);
    for (float exact : {0.0f, 360.0f}) {
        RotateXYDegrees(exact, 2.5, -1.5);
        EXPECT_EQ(RotatedX, 2.5);
        EXPECT_EQ(RotatedY, -1.5);
    }
    RotateXYDegrees(720.0f, 1.0, 0.0);
    EXPECT_NE(RotatedY, 0.0);   // turned, not copied
    EXPECT_NEAR(RotatedX, 1.0, 1e-9);
}
