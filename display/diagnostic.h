// The diagnostic box: a message box titled "DIAG" with the stop icon, owned by the main
// window. The palette-file readers report through it.
#pragma once

// Returns the message box's result.
int ShowDiagnostic(const char* text);
// The text with the file it is about on a second line, so the user sees which file it was.
int ShowDiagnosticAbout(const char* text, const char* fileName);
