// The operation framework's diagnostic box: a message box titled "DIAG" with the stop icon,
// owned by the main window. The palette-file dispatcher reports through it.
#pragma once

// Returns the message box's result.
int ShowDiagnostic(const char* text);
