// The Script operation's current script and the function-key script slots (the slots
// themselves are the settings' FunctionKeyScripts and FunctionKeyFolders).
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

// folder + '\' (when it ends in neither separator) + name.
void ScriptPathOf(char* out, size_t size, const char* folder, const char* name);

// Start-up and shut-down of the function-key slots; the dialog's Cancel restores the backup.
int FunctionKeysAlloc(void);
void FunctionKeysFree(void);
void FunctionKeysBackup(void);
void FunctionKeysRestore(void);

extern const char KeyScriptWorkMethodText[];
// Runs slot 1..9's script on the image with one undo level of its own, leaving the Script
// operation's current script unchanged. 0 ran; 1 refused (Immediate Painting: the
// "Script Engine Error" box), no image, no mask or no capture, or the script closed the image.
int RunKeyScriptOnImage(int32_t slot, ImageRecord* image);
