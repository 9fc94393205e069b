// The Stroke panel's filling: the operation has no DialogInit, so the op panel calls this.
#pragma once
#include <windows.h>

void StrokeFillPanel(HWND dialog);
