// Transition control files: any bytes either parse into finite outline points and settings
// or are refused, and the outline is drawn into a small image without reaching past it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "ops/geometry/transitiontime.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"

// The program's hooks, as at start-up: values are scene numbers, "!" expressions included.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ImageRecord* image = ImageCreate(48, 32, "fuzz");
    if (!image || size == 0) return 0;
    FILE* f = fmemopen((void*)data, size, "rb");
    if (!f) return 0;
    TransitionLineCount = 0;
    ClearTransitionSettings(&TransitionSettings);
    int rc = ParseTransitionStream(f, 0.5f);
    fclose(f);
    if (rc == TCF_OK) {
        for (int32_t i = 0; i < TransitionLineCount; i++) {
            const TransitionLine& l = TransitionLines[i];
            if (!std::isfinite(l.X0) || !std::isfinite(l.Y0) || !std::isfinite(l.X1) || !std::isfinite(l.Y1)) abort();
        }
        // Every repeat a file asks for is drawn: thousands of them only slow the search down.
        const TransitionSettingsRecord& ts = TransitionSettings;
        if (!(ts.RepeatsX * ts.RepeatsY <= 4096.0f)) {
            ReleaseTransitionLines();
            TransitionLineCount = 0;
            return 0;
        }
        TransitionImage = image;
        TransitionTime = 0.5f;
        static uint8_t mask[48 * 32];
        memset(mask, 0, sizeof mask);
        DrawTransitionMask(mask, 40, 30, 4, 1);
    }
    ReleaseTransitionLines();
    TransitionLineCount = 0;
    return 0;
}
