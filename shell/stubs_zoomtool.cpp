// Stand-in for the shell's zoom-out tool flag until its zoom tools land: the views arm it
// (Shift with a locked zoom tool); nothing reads it yet.
#include <cstdint>

uint16_t DeZoomTool;
