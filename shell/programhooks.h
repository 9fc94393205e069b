// The program's entries in the hook tables of the floors below the shell: start-up (and every
// test that runs the program's subsystems together) installs them so that the core's images,
// log lines, settings and progress, and every lower floor's calls upward, reach the program.
#pragma once

// Fills every lower floor's hook table with the program's entries.
void ProgramHooksInstall(void);
// The views' table alone (shell/displayentries.cpp); ProgramHooksInstall calls it.
void DisplayHooksInstall(void);
// The area tools' entries (shell/areaentries.cpp).
void AreaHooksInstall(void);
