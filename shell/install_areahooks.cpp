// The program's entries in the area tools' hook table: the trends,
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
#include "services/currentop.h"
#include "services/generationstate.h"

// The setting's trend window opens for the current operation.
static void SettingTrendAsked(int32_t* setting, uint32_t captionId, int32_t upper)
{
    TrendWindowOpen(setting, captionId, CurrentOpId, 0, upper, 0, 0, upper, 0);
}

static void SetScriptImage(ImageRecord* image)
{
    ScriptTargetImage = image;
}

void AreaHooksInstall(void)
{
    AreaHooks.SettingTrendAsked = SettingTrendAsked;
    AreaHooks.OpOutlineDrag = PerspectiveDragBy;
    AreaHooks.RedrawOpOutline = PerspectiveRedrawOutline;
    AreaHooks.SampleSelection = SampleSelectionColors;
    AreaHooks.ScriptImageSet = SetScriptImage;
    AreaHooks.MaskChanged = MaskChangedUpdateBounds;
    AreaHooks.ImageStackClear = ImageStackClear;
}
