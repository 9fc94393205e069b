// The ray tracer's part of the op panels that show its Antialias setting: the five radio
// buttons 1059..1063 for levels 0..4.
#pragma once
#include <windows.h>

// Checks the button of RayTraceAntialias and clears the other four.
void CheckFiveWayRadio(HWND dialog);
