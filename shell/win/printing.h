// Printing one image: the placement dialog "PRINT_POS", the placed print, the half-page print
// in bands with its Cancel dialog "PRTDLG", Print Setup and the default printer.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

// What one print knows of its page and image.
struct PrintPageRecord {
    int32_t PrintableWidth, PrintableHeight;   // printer pixels
    int32_t PhysicalWidth, PhysicalHeight;
    int16_t Landscape;                         // printable width > printable height
    int32_t ImageWidth, ImageHeight;
    float Aspect;                              // image height / width, 1.0 when square
};
extern PrintPageRecord PrintPage;
extern int16_t PrintPosCancelled;    // set until "Print" closes the placement dialog
extern HBITMAP PrintPreviewBitmap;   // the image on the page preview, or none

extern int16_t PrintJobError;        // the half-page job could not start
extern int16_t PrintUserAbort;       // "Cancel" of PRTDLG
extern HWND PrintJobOwner;
extern HWND PrintAbortDialog;

HDC PrintDialogDC(void);
// "name,driver,port" of the profile's device, split in place; 0, or 1 when a part is missing.
int SplitPrinterDevice(char* device, char** name, char** driver, char** port);

INT_PTR CALLBACK PrintPosDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The printer's page and the image's size into PrintPage.
void PrintPageMeasure(HDC printer, ImageRecord* image);
// Rows of the pixel-at-a-time print of the image on PrintPage.
int PrintPixelRows(const ImageRecord* image);
// The image onto the started page: the RGB 24 rendering stretched into its placed rectangle,
// or, when the printer cannot stretch bitmaps (stretch 0), pixel by pixel from the top-left
// corner.
void PrintPlacedImage(HDC printer, ImageRecord* image, const BITMAPINFOHEADER* rgb, int stretch);

INT_PTR CALLBACK PrintAbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK PrintAbortProc(HDC printer, int code);
// 1 started, 0 failed (nothing left open).
int StartPrintJob(HDC printer, HWND owner, HINSTANCE instance, const char* title);
void EndPrintJob(HDC printer);
// The image printed at width x height from the page's origin in bands of a twentieth.
void PrintImageBands(ImageRecord* image, HDC printer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t depth);

HDC DefaultPrinterDC(void);
void PrintImage(ImageRecord* image, HWND owner);
int PrintImageHalfPage(ImageRecord* image);
void PrintSetupDialog(void);
