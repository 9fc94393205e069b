// The animation model back to its start-up state without freeing (tests: the memory manager
// has already let every block go).
#include "animation/animhost.h"
#include "animation/filmrender.h"
#include "animation/filmplay.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/generation.h"
#include "animation/runkeep.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "animation/timelinegrid.h"
#include "animation/trends.h"
#include "animation/animreset.h"
#include "animation/animwindows.h"

void AnimationReset(void)
{
    TimeLineReset();
    TimeLineGridReset();
    OpInterpolationScratchForget();
    TrendsReset();
    SheetReset();
    SheetGridReset();
    FilmStoreReset();
    FilmRenderReset();
    FilmPlayReset();
    AnimHostReset();
    SequenceReset();
    UserRunReset();
    TimeLineFileName[0] = 0;
    TimeLineWindow = SheetWindow = SheetGridWindow = FilmWindow = nullptr;
}
