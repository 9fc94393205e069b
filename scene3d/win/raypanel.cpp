// The ray tracer's Antialias radio group on the op panels that show it.
#include "scene3d/raycast.h"
#include "scene3d/win/raypanel.h"

#include "opframework/win/oppanel.h"
#include "scene3d/raytrace.h"

void CheckFiveWayRadio(HWND dialog)
{
    for (int id = 1059; id <= 1063; id++) SetButtonCheck(dialog, id, 0);
    if (RayTraceAntialias >= 0 && RayTraceAntialias <= 4) SetButtonCheck(dialog, 1059 + RayTraceAntialias, 1);
}
