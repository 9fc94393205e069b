// Stand-ins for the function-key scripts until scripting lands: no script is bound, and the
// function-key dialog has no template yet.
#include "shell/win/keyneighbours.h"

void RunFunctionKeyScript(int32_t, HWND) {}
void OpenFunctionKeysDialog(void) {}
