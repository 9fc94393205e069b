// The animation tool windows' handles (see animwindows.h).
#include "animation/animwindows.h"

HostWindow TimeLineWindow;
HostWindow SheetWindow;
HostWindow SheetGridWindow;
HostWindow FilmWindow;
