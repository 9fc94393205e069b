// The Win32 side of the module loader: modules are DLLs loaded by file name for one call.
#pragma once

// Installs LoadLibrary, GetProcAddress, FreeLibrary and the folder search in ModuleLoader and
// hands the frame window and the program instance to modules. Called once at start-up.
void ModuleBindInstall(void);
