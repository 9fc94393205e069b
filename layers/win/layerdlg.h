// The Layer Control dialog and the small dialogs it opens: attaching an image, renaming, the
// master's new size, the warp factors and the three effects' parameters.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

INT_PTR CALLBACK LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AttachLayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LayerNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ResizeMasterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ZoomFactorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RotateFactorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ShadowParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GlowParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EmbossParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's list and settings controls for the master and a row.
void FillLayerList(HWND dialog, ImageRecord* master, int32_t row);
void ShowLayerProperties(HWND dialog, int32_t row, ImageRecord* master);

// Runs "RESIZEMASTER" over MasterSizeX and MasterSizeY.
void AskMasterSize(void);
// The rotation in degrees, 0 when cancelled.
float AskWarpRotateFactor(void);
// 1 when the effect's parameter dialog was confirmed with OK.
int AskShadowParams(void);
int AskGlowParams(void);
int AskEmbossParams(void);

float AskWarpZoomFactor(void);                   // 0 when cancelled or out of range
void OpenLayerDialog(HostWindow window);
