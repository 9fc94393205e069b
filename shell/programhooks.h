// The program's entries in the hook tables of the floors below the shell: start-up (and every
// test that runs the program's subsystems together) installs them so that the core's images,
// log lines, settings and progress, and every lower floor's calls upward, reach the program.
// Each table's entries are filled in a file named for it, shell/install_<table>.cpp.
#pragma once

// Fills every lower floor's hook table with the program's entries, in start-up's order
// (shell/programhooks.cpp).
void ProgramHooksInstall(void);
void CoreHooksInstall(void);        // shell/install_corehooks.cpp
void ImageFileHooksInstall(void);   // shell/install_imagefilehooks.cpp
void ServicesHooksInstall(void);    // shell/install_serviceshooks.cpp
void DisplayHooksInstall(void);     // shell/install_displayhooks.cpp
void AreaHooksInstall(void);        // shell/install_areahooks.cpp
void OpHooksInstall(void);          // shell/install_ophooks.cpp
