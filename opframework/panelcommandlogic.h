// How the panel's command rows read typed texts, apart from the windows: "%f", "%ld" and the
// edit boxes' unsigned numbers. What particular operations' commands compute is the
// catalogue's (catalogue/panelcmdlogic.h).
#pragma once
#include <cstddef>
#include <cstdint>

// "%f" and "%ld" of a typed text (at most 255 characters are looked at): 1 with the value
// stored, 0 when the text holds no number and the variable keeps its value.
int PanelScanFloat(const char* text, float* out);
int PanelScanLong(const char* text, int32_t* out);
// An unsigned number as the edit boxes take it: optional blanks, then digits only (a sign
// makes it no number), saturating at 0xFFFFFFFF. 1 with *out set, 0 (out untouched) when none.
int PanelScanUnsigned(const char* text, uint32_t* out);
