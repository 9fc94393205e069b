// Scenes of spheres, triangles and shadowing lights traced by us and by POV-Ray agree: the
// comparison script writes both scene files, runs both tracers and compares the pictures.
#include <cstdlib>
#include <string>

#include "tests/scene3d/scenetest.h"

namespace {

TEST(PovRayComparison, LitSpheresTrianglesAndShadowsAgreeWithinOneLevel)
{
    ASSERT_EQ(system("command -v povray >/dev/null"), 0) << "povray is installed by tools/bootstrap";
    std::string work = TempPath("-pov");
    ASSERT_EQ(system(("mkdir -p " + work).c_str()), 0);
    std::string command = "/usr/bin/python3 " + SourceDir() + "/tests/scene3d/data/povcompare.py " + BuildDir() +
                          "/bin/qvtrace " + work;
    EXPECT_EQ(system(command.c_str()), 0);
    system(("rm -rf " + work).c_str());
}

}  // namespace
