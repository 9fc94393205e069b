// qvtrace <scene.l3d> <W>x<H> <out.png> [--antialias N] [--recursion N] [--frame I --frames N]:
// traces a scene file into a black opaque image of that size through the Ray Trace operation's
// setup and worker, and writes it as a 24-bit PNG. Exit code 0 only when the scene was traced
// and the file written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/text.h"
#include "imagefiles/readers.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/scenestore.h"
#include "services/filmstate.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/tools/vectorcheck.h"

static int PrintBox(const char* text, const char* caption, int)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvtrace")) return 64;
    int width = 0, height = 0;
    if (argc < 4 || sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
        fprintf(stderr, "usage: qvtrace <scene.l3d> <W>x<H> <out.png> [--antialias N] [--recursion N] "
                        "[--frame I --frames N]\n");
        return 2;
    }
    HostReset();
    ProgramHooksInstall();
    Host.MessageBox = PrintBox;
    SettingsReset();
    Scene3dReset();
    for (int i = 4; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--antialias")) RayTraceAntialias = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--recursion")) RayTraceRecursion = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--frame")) TimeLineCurrentFrame = (uint32_t)atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--frames")) TimeLineModel.FrameCount = atoi(argv[i + 1]);
    }
    RayTracePath[0] = 0;
    if (snprintf(RayTraceFile, QV_MAX_PATH, "%s", argv[1]) >= QV_MAX_PATH) {
        fprintf(stderr, "qvtrace: scene path too long\n");
        return 1;
    }
    ImageRecord* image = ImageCreate(width, height, "trace");
    if (!image || ImageLock(image) != 0) {
        fprintf(stderr, "qvtrace: no memory for %dx%d\n", width, height);
        return 1;
    }
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    RayTraceSetup(image, 0);
    int rc = RayTraceOp(image->Pixels, nullptr);
    ImageUnlock(image);
    if (rc == 0 && WritePng(image, argv[3], 24, 6) != 0) rc = 1;
    ImageDestroy(image);
    Scene3dReset();
    return rc;
}
