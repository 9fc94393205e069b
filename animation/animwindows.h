// The animation tool windows as the model sees them: open while non-null. The Win32 side
// creates and destroys them; portable code only tests them and hands them to AnimHost.
#pragma once
#include "display/viewtable.h"

extern HostWindow TimeLineWindow;    // "timeClass"
extern HostWindow SheetWindow;       // "expClass", the exposure sheet
extern HostWindow SheetGridWindow;   // its grid
extern HostWindow FilmWindow;        // "filmClass", the filmstrip
