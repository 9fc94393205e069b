// Stand-in for the operation panel's shared interface font until the operation framework
// lands: the description it starts with (Arial, normal weight, height 10), so text drawn at a
// height looks as it will.
#include "display/win/drawwin.h"

LOGFONTA InterfaceFontDesc = {10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_DEFAULT_PRECIS,
                              1, VARIABLE_PITCH | FF_SWISS, "Arial"};
