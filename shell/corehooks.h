// The program's side of the core's hooks: start-up (and every test that runs the program's
// subsystems together) installs them so the core's images, log lines, settings and progress
// reach the log file, the settings, the views and the layers.
#pragma once

// Fills CoreHooks with the program's entries.
void CoreHooksInstall(void);
