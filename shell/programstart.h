// What start-up makes before any window: the tables every operation, layer combine and tool
// reads. The program calls ProgramTablesBuild from its start-up; a program without windows (the
// command-line tools, the fuzz targets) calls ProgramStartHeadless, so that whatever it reaches
// (the compositor, an operation, a time line) finds what the program would have made.
#pragma once

// The view table, the shape buffers, the histogram and colour-map tables, the crater curves and
// the global tables (blend tables, palettes, the operation registry, the current area object).
// What could not be made stays null and the rest is made; 0, or 1 when the view table or the
// global tables, without which nothing runs, could not be made.
int ProgramTablesBuild(void);

// The program's entries in every hook table, the settings' start values, then the tables above.
// 0, or 1 when a table could not be made.
int ProgramStartHeadless(void);
