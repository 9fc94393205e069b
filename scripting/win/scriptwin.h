// The Script panel, the function-key scripts' dialog and the shifted function keys.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The "Load Script File" dialog starting in folder with name; a choice sets folder and
// name + "." + extension (size bytes each). 0 chosen, 1 cancelled.
int BrowseScriptFile(char* folder, char* name, size_t size);
INT_PTR CALLBACK FunctionKeysDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs "FNKEYS" modally, closing the op panel first when the preference says so and
// opening it again afterwards.
void OpenFunctionKeysDialog(void);
// Shift+F1..F9 over window: slot key's script on the window's view's image.
void RunFunctionKeyScript(int32_t key, HWND window);

void PluginWinInstall(void);   // the plug-in host's panel, menu and service windows
void ScriptWinInstall(void);   // the menu checks that script functions change, the math faults' box
