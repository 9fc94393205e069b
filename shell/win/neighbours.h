// What the shell's Win32 code calls in the other subsystems and in the shell's own later
// parts, one group per owner, as the shell relies on them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "areas/asffile.h"
#include "areas/feather.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/transfer.h"
#include "display/depthconv.h"
#include "display/quantise.h"
#include "display/separations.h"
#include "display/views.h"
#include "display/viewservices.h"
#include "display/viewtable.h"
#include "display/win/palettelib.h"
#include "display/win/drawwin.h"
#include "display/win/htmlgradientwin.h"
#include "display/zoom.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/mng.h"
#include "imagefiles/newimage.h"
#include "imagefiles/saveimage.h"
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "animation/win/animwin.h"
#include "animation/win/filmrender.h"
#include "layers/layerlist.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"

struct ImageRecord;

// ---- Views, display and colour ----
LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int PrinterSeparationsDialog(ImageRecord* image);
void DisplayResourcesFree(void);
void UndoFreeAll(void);

// ---- Image files ----
extern char LastFileFolder[260];   // the file last saved or previewed, and its name
extern char LastFileName[260];
int LoadImageCommand(void);
int SaveImageAsCommand(ImageRecord* image);
int SaveElfFile(ImageRecord* image);      // 0 saved
int SaveElfFileAs(ImageRecord* image);    // 0 saved
int JpegQualityPreview(ImageRecord* image);
void CutFileNameFromLastPath(void);
void MakeThumbnail(void* panel);
int OpenAnyFile(const char* fileName);

// ---- Area selection (the I-shapes are areas/ishape.h's) ----
extern HWND AreaToolsWindow;
extern HWND ColorWandDialog;       // the open "Color Wand Controls" dialog
extern int16_t TrackButtonDown;
extern int16_t AreaAutoClose;
LRESULT CALLBACK AreaToolsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OpenAreaTools(void);
void CloseAreaTools(void);
void ChooseAreaFont(void);
void ShowColorKeyDialog(void);
INT_PTR CALLBACK SplatterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorWandDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RoundnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TransparencyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Operation framework ----
extern HWND CaddyWindow;
extern HWND ProfileWindow;
extern int32_t OpTextHeight;       // the tool strip's op-text size (MeasureOpButtonText)
extern int32_t OpTextWidth;
LRESULT CALLBACK CaddyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int AllocSoftButtons(void);        // the table, painted by the Windows painter
HBITMAP ToolBitmapOf(int32_t id);  // the bitmap of a tool-strip button, null when none
void MeasureOpButtonText(void);
uint32_t MeasureUiText(HDC dc, const char* text, int32_t length, int useUiFont);
int MeasureUiTextWidth(const char* text, int useUiFont);
int LoadOpBitmaps(void);
void FreeOpBitmaps(void);
int AllocHistogramTables(void);
int FreeHistogramTables(void);
int OpNeedsSource(int32_t opId);
int RunOperationOnView(HWND view, int32_t viewIndex);
int AddOpToCaddy(void);            // 0, or 1 when the window or an entry could not be made
void LoadCaddy(const char* fileName);
void FreeCaddyList(void);
void ResetApplyCanvasList(void);
void CloseProfileWindow(void);
// Shows the profile curve window on the 201-point profile (or raises and retargets it). 0, 1 not shown.
int OpenProfileWindow(int16_t* profile, const char* title, int32_t low, int32_t high);
int LoadOpSettingsDialog(void);
int SaveOpSettingsDialog(void);
int LoadProjectDialog(void);
int SaveProjectDialog(void);
int LoadCaddyProjectDialog(void);
int SaveCaddyProjectDialog(void);
void ShowCaddyDimDialog(void);

// ---- Colour operations, geometry, generators, 3-D, image manager ----
LRESULT CALLBACK ReduceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ColorMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens or raises the output colour reduction window. 0, 1 when it could not be made.
int ShowColorReduction(void);
// Opens or raises the colour-map curve window on the three curves. 0, 1 not shown.
int OpenColorMapWindow(int16_t* red, int16_t* green, int16_t* blue, const char* title, int32_t low, int32_t high);
// Repaints the colour map window when it is the open curve window.
void ColorMapRepaintWindow(void);
int CloseColorReduction(void);
extern int16_t PerspectiveQuadShown;
extern int32_t PerspectiveViewIndex;
int PerspectiveRefreshView(void);
int PerspectiveResetQuad(void);
void FreeColorProfiles(void);
int LoadDemCommand(void);
int ConvertRawTrianglesCommand(void);  // 0, or an error number
extern HWND ParticleDlgHandle;     // the dialog ParticleDlgSetFloat writes into
void ParticleDlgSetFloat(int32_t control, float value);
// A new square height-field image of 2^n pixels from HeightfieldSettings, or null.
ImageRecord* CreateHeightfield(int32_t sizeExponent);
void ImageManagerOpen(void);
void ImageManagerShutDown(void);

// ---- Animation (the model's own in animation/: windows, film, time line, sheet, trends) ----
extern int16_t TimeLineShown;
extern int16_t FilmPlaying;
extern int16_t FilmBusy;           // the film is being rendered
extern int32_t SequenceGenerating;
extern int16_t AccumulateChanges;
extern int16_t InhibitDisplay;
LRESULT CALLBACK FilmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TimeLineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrendWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FilmRerenderAllFrames(void);
void FilmTogglePlay(void);
void FilmStripScrollFrames(int code, int position);
void FilmStripScrollSpeed(int code, int position);
void FilmSettingsDialog(HWND owner);
void FilmStripDrawCounters(void);
int32_t FilmDisplayFrameHeight(void); // the height the strip shows a frame at now
// The film's exports (animation/win/filmexport.cpp): 0 after writing (or after message 19
// without a film), 1 when the file dialog was cancelled or the name refused.
int FilmSaveFlicDialog(void);
int FilmSaveAviDialog(int bits);
int FilmSaveGifAnimDialog(void);
int FilmSaveMngAnimDialog(void);
int TimeLineOpen(void);            // 0 open, 1 failure
void TimeLineClose(void);
int TimeLineQuerySave(void);       // 1 cancels the exit
int TimeLineGenerate(void);
int TimeLineDropItem(int32_t item, int32_t x, int32_t y, int32_t kind);   // 0, 1 out of memory
int SheetOpen(void);               // 0 open, 1 the window failed, -1 no memory for the grid
void SheetClose(void);
int SheetQuerySave(void);          // 1 cancels the exit
int SheetDropItem(int32_t opId, int32_t x, int32_t y, int32_t kind);
void SequenceControlsDialog(void);
INT_PTR CALLBACK FrameRateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Scripting and plug-ins ----
extern uint32_t PluginSavedGroup;  // allocation group of the saved plug-in records
int FunctionKeysAlloc(void);
void FunctionKeysFree(void);
int PluginMenuBuild(void);
void PluginMenuRun(int32_t entry);
void PluginHostInit(void);
void PluginWinInstall(void);   // the plug-in host's panel, menu and service windows
void ScriptWinInstall(void);   // the menu checks that script functions change
void PluginStructDefaults(void);
void PluginRememberSettings(void);
void PluginListFree(void);

// ---- The shell's later parts ----
extern int16_t LocationChanged;            // a location dialog changed its folder
extern int16_t ImageChoicePurpose;
extern int32_t ImageChoiceIndex;
extern int16_t ImageChoiceShowAlpha;
extern int32_t ImageChoiceBrowse;
extern HWND ChronographWindow;
extern int32_t OpBarOffset;                // the op bar's scroll offset, 0 or negative
extern int32_t OpBarButtonWidth;
enum { OP_BAR_MAX_GROUPS = 64 };
extern int32_t OpBarGroupIds[OP_BAR_MAX_GROUPS];    // each group's id and first operation
extern int32_t OpBarGroupFirst[OP_BAR_MAX_GROUPS];
extern int32_t OpBarGroupCount;
LRESULT CALLBACK BlankAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DdeServerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChronographWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ToolStripLayout(void);
void OpBarLayout(void);
void OpBarSelectOp(int32_t oldOpId, int32_t newOpId);
void OpBarScrollToFirst(void);          // makes OpBarFirst the first operation shown
int32_t OpBarOffsetFor(int32_t first);  // the scroll offset that shows operation `first` first
int ToolbarButtonCommand(HWND window, int32_t id);
int QuickReferenceOpen(void);
int KeystrokeDispatch(int up, int32_t key, HWND window);
int RunRemoteCommand(const char* text);
void DdeServerInitiate(HWND client, LPARAM parameter);
int DdeClientForget(void);
int SplashOpen(void);
void ShowTipOfTheDay(int forced);
int ChronographOpen(void);
void ChronographClose(void);
int CaptureCommand(void);
int CaptureScreen(void);
HDC DefaultPrinterDC(void);
void PrintImage(ImageRecord* image, HWND owner);
int PrintImageHalfPage(ImageRecord* image);
void PrintSetupDialog(void);
int AcquireTwainToClipboard(HWND window);
int PasteClipboardImage(void);
int SelectTwainSource(HWND window);
// 0 when the clipboard took the image as a bitmap; non-zero when it did not.
int CopyImageToClipboard(ImageRecord* image);
int PreferencesDialog(void);
void MenuUpdateLastNewImage(void);
INT_PTR CALLBACK SelectImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewHeightfieldDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ChangeImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DisplayInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowSizesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WorkMethodDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK JpegQualityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK JpegChromaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TipLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PluginLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImporterLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
