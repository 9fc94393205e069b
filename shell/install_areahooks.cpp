// The program's entries in the area tools' hook table: the time line's area cells, the trends,
// the sequence being generated, the Perspective, Make Alpha and Sample operations and the
// scripts' image, as the area tools see them.
#include "shell/programhooks.h"

#include "animation/trends.h"
#include "areas/areahooks.h"
#include "areas/tracker.h"
#include "display/imagelist.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/persp.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptbindings.h"
#include "services/generationstate.h"

static int TrendOpen(int32_t* variable, uint32_t paramId, int32_t opId, int32_t upper)
{
    return TrendWindowOpen(variable, paramId, opId, 0, upper, 0, 0, upper, 0);
}

static void SetScriptImage(ImageRecord* image)
{
    ScriptTargetImage = image;
}

void AreaHooksInstall(void)
{
    AreaHooks.TrendOpen = TrendOpen;
    AreaHooks.OpOutlineDrag = PerspectiveDragBy;
    AreaHooks.RedrawOpOutline = PerspectiveRedrawOutline;
    AreaHooks.SampleSelection = SampleSelectionColors;
    AreaHooks.ScriptImageSet = SetScriptImage;
    AreaHooks.MaskChanged = MaskChangedUpdateBounds;
    AreaHooks.ImageStackClear = ImageStackClear;
}
