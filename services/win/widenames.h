// File names of any script through the program's 8-bit file calls. The system hands names
// over wide (dialogs, dropped files, the command line); where the code page cannot carry a
// part of one, the part's short name, which it can, names the same file.
#pragma once
#include <windows.h>
#include <shellapi.h>

struct ImageRecord;

// out: size bytes. The text in the program's code page only where every character has its
// own there: 0; 1 when one would be replaced (by '?', or by a look-alike of another name).
int ExactCodePageText(char* out, int size, const wchar_t* text);
// out: size bytes. A name of the file that wide names which the 8-bit file calls open as that
// file: its own text where the code page carries it, else the same path with each part the
// code page cannot carry replaced by that part's short name. 0 made; 1 none (a part with no
// short name, such as a file not made yet, or no room).
int CodePageFileName(char* out, int size, const wchar_t* wide);
// out: size bytes. The name a save writes the file wide names under: CodePageFileName, and
// for a file not made yet whose own name the code page cannot carry, the 8-bit name the file
// will have once made, which the safe save's last move then gives its own name
// (SafeFileNewTarget). 0 made; 1 none.
int CodePageNameToSave(char* out, int size, const wchar_t* wide);
// out: QV_MAX_PATH bytes. The 8-bit name, within its folder, of the file name in the folder
// wide, where folderName (folderLength bytes) is the folder's name from CodePageFileName; full
// (fullSize wide characters) receives the file's whole wide path. 0 made; 1 when the file
// has no such name.
int CodePageNameInFolder(char* out, wchar_t* full, int fullSize, const wchar_t* folder, const wchar_t* name,
                         const char* folderName, size_t folderLength);
// out: size wide characters. A name of the program's as the user knows it: where a part is
// kept by its short name, the file's own name; the new file a save is about to make under a
// name the code page cannot carry, that name; else the text.
void KnownFileName(wchar_t* out, int size, const char* name);
// text (size wide characters) with each place of the picture's name in it as the user knows
// it: where the program keeps the name as its file's short name, the file's own name.
void ShowKnownName(wchar_t* text, int size, const ImageRecord* image);
// Sends the message with the text, widened and with the picture's name in it as the user knows
// it (ShowKnownName), to the control: a list's or a combo box's string, or WM_SETTEXT.
LRESULT SendKnownName(HWND control, UINT message, WPARAM wParam, const char* text, const ImageRecord* image);
// out: size bytes. The name as a file records it (Host.RecordedFileName): KnownFileName, in
// the code page where that carries every letter, else UTF-8.
void RecordedFileName(char* out, int size, const char* name);
// out: size bytes. The program's name of the file a record names (Host.FileNameOfRecord):
// the text where it names a file or is no UTF-8 of letters the code page lacks, else the
// 8-bit name of the file the UTF-8 names.
void FileNameOfRecord(char* out, int size, const char* recorded);
// out: size bytes. The text as a message shows it, '?' for what the code page lacks.
void CodePageTextForMessage(char* out, int size, const wchar_t* text);
// out: size bytes. The wide form of an 8-bit name, as the system reads it; empty when none.
void WideFromCodePage(wchar_t* out, int size, const char* text);
// What ListFolderNames calls with each entry: its name within the folder as the 8-bit file
// calls open it, and what the system says of it. Non-zero stops the listing.
typedef int (*FolderEntryFound)(const char* name, const WIN32_FIND_DATAW* data, void* context);
// Each entry of folder (an 8-bit name) that matches pattern ("*", "*.dll"), "." and ".." left
// out, and so is an entry that has no 8-bit name, which no call of the program could open.
// 0 listed; 1 the folder could not be read.
int ListFolderNames(const char* folder, const char* pattern, FolderEntryFound found, void* context);
// out: size bytes (at most QV_MAX_PATH). The file or folder name typed into a dialog's control
// as the 8-bit file calls name it (CodePageFileName); where it has no such name, the text as a
// message shows it, '?' for what the code page lacks, which names no file.
void DialogItemFileName(HWND dialog, int control, char* out, int size);
// out: QV_MAX_PATH bytes. Dropped file i under a name the 8-bit file calls open: 0; 1 after
// message 71 named the file.
int DroppedFileName(HDROP drop, UINT i, char* out);
