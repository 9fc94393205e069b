// What the animation fuzz targets share: the operation registry built once (its names and
// captions are what the files name; its first operations only, so that a caption no
// operation has is looked for quickly), a short longest animation, and the model emptied
// after every input so each starts from a 7-frame time line.
#pragma once
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "opframework/opregistry.h"
#include "services/globaltables.h"
#include "animation/animsettings.h"
#include "services/filmstate.h"
#include "shell/programstart.h"

inline void AnimFuzzStart(void)
{
    static bool built = false;
    if (!built) {
        built = true;
        ProgramStartHeadless();   // the catalogue the registry is built from, and its tables
        if (OpCount > 12) OpCount = 12;
    }
    AnimationMaxFrames = 300;   // a hostile "Frames:" line would otherwise ask for every store at once
    TimeLineModel = {7, 1, 7, 4};
    ShowFilm = 0;
}

inline void AnimFuzzEnd(void)
{
    TimeLineFreeAll();
    TrendsFreeAll();
    SheetFreeGrid();
    FilmFreeFrames();
    SheetSelection = SheetSelectionRecord();
    SheetSectionMode = 0;
}
