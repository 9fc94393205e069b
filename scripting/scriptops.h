// The Script and Plugin operations as the operation registry reaches them: each
// operation's descriptor row, registration routine, callbacks and parameter variables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "imagefiles/plugstruct.h"
#include "opframework/opregistry.h"

struct ImageRecord;

// ---- Script (3124) ----
extern const OpSpec ScriptOpRow;
int RegisterScriptOp(int32_t index, int32_t groupId);
extern char ScriptFolder[OP_TEXT_PARAM_SIZE];
extern char ScriptName[OP_TEXT_PARAM_SIZE];
int ScriptOpSetup(ImageRecord* image, int32_t viewIndex);
int ScriptOpWorker(uint8_t* pixels, uint8_t* mask);
void ScriptPanelInit(void);
void ScriptPanelCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);
// The image is about to be destroyed: a script working on it goes on without an image.
void ScriptForgetImage(const ImageRecord* image);

// ---- Plugin (3731) ----
extern const OpSpec PluginOpRow;
int RegisterPluginOp(int32_t index, int32_t groupId);
int PluginOpSetup(ImageRecord* image, int32_t viewIndex);
int PluginOpWorker(uint8_t* pixels, uint8_t* mask);
void PluginResetAndRefresh(void);
void PluginPaintSwatches(void);
void PluginPanelCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// The Plugin operation's module path (its record, CurrentPlugStruct, is the image files'): its
// parameter rows point into them.
extern char CurrentPluginPath[OP_TEXT_PARAM_SIZE];
