// Wide file names turned into names the 8-bit file calls open. A part of a path that the code
// page cannot carry is replaced by its short name; the parts it carries stay as the user sees
// them. A name without that form is never turned into a look-alike: '?' or a best-fit letter
// would open another file, or none.
#include "services/win/widenames.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "core/win/safefile_win.h"

int ExactCodePageText(char* out, int size, const wchar_t* text)
{
    UINT page = GetACP();
    BOOL replaced = FALSE;
    int n = page == CP_UTF8 ? WideCharToMultiByte(page, 0, text, -1, out, size, nullptr, nullptr)
                            : WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, text, -1, out, size, nullptr, &replaced);
    if (n <= 0 && size > 0) out[0] = 0;
    return n <= 0 || replaced;
}

void CodePageTextForMessage(char* out, int size, const wchar_t* text)
{
    if (size <= 0) return;
    // '?' rather than a look-alike, which would name another file.
    DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    if (WideCharToMultiByte(CP_ACP, flags, text, -1, out, size, nullptr, nullptr) <= 0) {
        // Too long for out: as much of it as fits.
        int n = WideCharToMultiByte(CP_ACP, flags, text, (int)wcslen(text), out, size - 1, nullptr, nullptr);
        out[n > 0 ? n : 0] = 0;
    }
}

void WideFromCodePage(wchar_t* out, int size, const char* text)
{
    if (size > 0 && MultiByteToWideChar(CP_ACP, 0, text, -1, out, size) <= 0) out[0] = 0;
}

// The length of the path's part that starts at start (up to the next separator or the end).
static size_t PartLength(const wchar_t* start)
{
    size_t n = 0;
    while (start[n] && start[n] != L'\\' && start[n] != L'/') n++;
    return n;
}

// Appends one part (count wide characters at part) to out at *used, in the code page or else
// as the short form's part; 0 done, 1 neither fits or carries it.
static int AppendPart(char* out, int size, int* used, const wchar_t* part, size_t count, const wchar_t* shortPart,
                      size_t shortCount)
{
    wchar_t piece[MAX_PATH];
    char text[3 * MAX_PATH];
    const wchar_t* forms[2] = {part, shortPart};
    const size_t counts[2] = {count, shortCount};
    for (int k = 0; k < 2; k++) {
        if (counts[k] >= MAX_PATH) continue;
        memcpy(piece, forms[k], counts[k] * sizeof(wchar_t));
        piece[counts[k]] = 0;
        if (ExactCodePageText(text, sizeof text, piece)) continue;
        size_t length = strlen(text);
        if ((size_t)*used + length >= (size_t)size) return 1;
        memcpy(out + *used, text, length + 1);
        *used += (int)length;
        return 0;
    }
    return 1;
}

// out: size bytes. The long form with each part the code page cannot carry taken from the
// short form, which has the same parts in the same places. 0 made, 1 not.
static int MixedName(char* out, int size, const wchar_t* wide, const wchar_t* shortName)
{
    int used = 0;
    const wchar_t *part = wide, *shortPart = shortName;
    for (;;) {
        size_t count = PartLength(part), shortCount = PartLength(shortPart);
        if (AppendPart(out, size, &used, part, count, shortPart, shortCount)) return 1;
        part += count, shortPart += shortCount;
        if (!*part && !*shortPart) return 0;
        if (!*part || !*shortPart || used + 1 >= size) return 1;
        out[used++] = '\\';
        out[used] = 0;
        part++, shortPart++;
    }
}

int CodePageFileName(char* out, int size, const wchar_t* wide);

// A file not made yet has no short name: its folder's name, and its own as it is where the
// code page carries it. 0 made, 1 not.
static int NewFileName(char* out, int size, const wchar_t* wide)
{
    size_t length = wcslen(wide), start = length;
    while (start > 0 && wide[start - 1] != L'\\' && wide[start - 1] != L'/') start--;
    if (start == 0 || start == length || start >= MAX_PATH) return 1;
    wchar_t folder[MAX_PATH];
    memcpy(folder, wide, start * sizeof(wchar_t));
    folder[start] = 0;
    char name[3 * MAX_PATH];
    if (ExactCodePageText(name, sizeof name, wide + start) || CodePageFileName(out, size, folder)) return 1;
    size_t used = strlen(out), nameLength = strlen(name);
    int separator = used > 0 && out[used - 1] != '\\';
    if (used + separator + nameLength >= (size_t)size) return 1;
    if (separator) out[used++] = '\\';
    memcpy(out + used, name, nameLength + 1);
    return 0;
}

int CodePageFileName(char* out, int size, const wchar_t* wide)
{
    if (size <= 0) return 1;
    out[0] = 0;
    if (!wide || !wide[0]) return 1;
    if (!ExactCodePageText(out, size, wide)) return 0;
    wchar_t shortName[MAX_PATH];
    DWORD length = GetShortPathNameW(wide, shortName, MAX_PATH);
    // Where the long parts make the name too long, the short form as a whole may still fit.
    if (length > 0 && length < MAX_PATH &&
        (MixedName(out, size, wide, shortName) == 0 || ExactCodePageText(out, size, shortName) == 0))
        return 0;
    if (length == 0 && NewFileName(out, size, wide) == 0) return 0;
    out[0] = 0;
    return 1;
}

int CodePageNameToSave(char* out, int size, const wchar_t* wide)
{
    if (CodePageFileName(out, size, wide) == 0) return 0;
    // Such a file has no short name until it is made. Made for a moment, it shows the one the
    // system gives its name (which gives it again when the file is made under that name);
    // deleted as its handle closes, it never stays, whatever happens next.
    HANDLE made = CreateFileW(wide, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE) return 1;
    int rc = CodePageFileName(out, size, wide);
    CloseHandle(made);
    if (rc == 0 && SafeFileNewTarget(out, wide)) rc = 1;
    if (rc) out[0] = 0;
    return rc;
}

int CodePageNameInFolder(char* out, wchar_t* full, int fullSize, const wchar_t* folder, const wchar_t* name,
                         const char* folderName, size_t folderLength)
{
    out[0] = 0;
    size_t length = wcslen(folder), nameLength = wcslen(name);
    int separator = length > 0 && folder[length - 1] != L'\\';
    if (length + separator + nameLength >= (size_t)fullSize) return 1;
    memcpy(full, folder, length * sizeof(wchar_t));
    if (separator) full[length++] = L'\\';
    memcpy(full + length, name, (nameLength + 1) * sizeof(wchar_t));
    // The whole name begins with the folder's, as both are made part by part alike.
    char whole[2 * QV_MAX_PATH];
    if (CodePageFileName(whole, sizeof whole, full) || strncmp(whole, folderName, folderLength) != 0) return 1;
    const char* rest = whole + folderLength;
    if (folderLength > 0 && folderName[folderLength - 1] != '\\') {
        if (*rest != '\\') return 1;
        rest++;
    }
    if (!*rest || strlen(rest) >= QV_MAX_PATH) return 1;
    memcpy(out, rest, strlen(rest) + 1);
    return 0;
}

void KnownFileName(wchar_t* out, int size, const char* name)
{
    if (size <= 0) return;
    WideFromCodePage(out, size, name);
    if (!strchr(name, '~') || !SafeFileNewTargetName(name, out, size)) return;
    wchar_t longName[MAX_PATH];
    DWORD length = GetLongPathNameW(out, longName, MAX_PATH);
    if (length > 0 && length < MAX_PATH && (int)length < size) memcpy(out, longName, (length + 1) * sizeof(wchar_t));
}

void ShowKnownName(wchar_t* text, int size, const ImageRecord* image)
{
    const char* file = image ? strrchr(image->FileName, '\\') : nullptr;
    if (!file || !strchr(image->Name, '~') || EqualNoCase(file + 1, image->Name) != 0) return;
    wchar_t name[sizeof image->Name], known[MAX_PATH], shown[2 * MAX_PATH];
    WideFromCodePage(name, (int)(sizeof image->Name), image->Name);
    KnownFileName(known, MAX_PATH, image->FileName);
    const wchar_t* own = wcsrchr(known, L'\\');
    size_t nameLength = wcslen(name), ownLength = own ? wcslen(own + 1) : 0, used = 0;
    if (!nameLength || !ownLength || size <= 0) return;
    for (const wchar_t* at = text; *at && used + 1 < 2 * MAX_PATH;) {
        int found = wcsncmp(at, name, nameLength) == 0;
        size_t count = found ? ownLength : 1;
        if (used + count >= 2 * MAX_PATH) break;
        memcpy(shown + used, found ? own + 1 : at, count * sizeof(wchar_t));
        used += count;
        at += found ? nameLength : 1;
    }
    shown[used] = 0;
    // What does not fit is cut, as the 8-bit text would have been.
    if (used >= (size_t)size) used = (size_t)size - 1;
    memcpy(text, shown, used * sizeof(wchar_t));
    text[used] = 0;
}

LRESULT SendKnownName(HWND control, UINT message, WPARAM wParam, const char* text, const ImageRecord* image)
{
    wchar_t shown[2 * MAX_PATH];
    WideFromCodePage(shown, 2 * MAX_PATH, text);
    ShowKnownName(shown, 2 * MAX_PATH, image);
    return SendMessageW(control, message, wParam, (LPARAM)shown);
}

void RecordedFileName(char* out, int size, const char* name)
{
    wchar_t known[MAX_PATH];
    KnownFileName(known, MAX_PATH, name);
    if (!known[0] || ExactCodePageText(out, size, known) == 0) return;
    if (WideCharToMultiByte(CP_UTF8, 0, known, -1, out, size, nullptr, nullptr) <= 0) snprintf(out, (size_t)size, "%s", name);
}

void FileNameOfRecord(char* out, int size, const char* recorded)
{
    wchar_t wide[MAX_PATH];
    snprintf(out, (size_t)size, "%s", recorded);
    if (GetFileAttributesA(recorded) != INVALID_FILE_ATTRIBUTES ||
        !MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, recorded, -1, wide, MAX_PATH))
        return;
    char named[QV_MAX_PATH];
    if (CodePageFileName(named, sizeof named, wide) == 0) snprintf(out, (size_t)size, "%s", named);
}

int ListFolderNames(const char* folder, const char* pattern, FolderEntryFound found, void* context)
{
    wchar_t wideFolder[QV_MAX_PATH], search[2 * QV_MAX_PATH], wildcard[QV_MAX_PATH], full[2 * QV_MAX_PATH];
    WideFromCodePage(wideFolder, QV_MAX_PATH, folder);
    WideFromCodePage(wildcard, QV_MAX_PATH, pattern);
    size_t length = wcslen(wideFolder);
    if ((!length && folder[0]) || !wildcard[0]) return 1;
    wcscpy(search, wideFolder);
    if (length && wideFolder[length - 1] != L'\\' && wideFolder[length - 1] != L'/') wcscat(search, L"\\");
    wcscat(search, wildcard);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search, &data);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        char name[QV_MAX_PATH];
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0 ||
            CodePageNameInFolder(name, full, 2 * QV_MAX_PATH, wideFolder, data.cFileName, folder, strlen(folder)))
            continue;
        if (found(name, &data, context)) break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 0;
}

void DialogItemFileName(HWND dialog, int control, char* out, int size)
{
    wchar_t typed[QV_MAX_PATH] = L"";
    GetDlgItemTextW(dialog, control, typed, QV_MAX_PATH);
    if (CodePageFileName(out, size, typed)) CodePageTextForMessage(out, size, typed);
}

int DroppedFileName(HDROP drop, UINT i, char* out)
{
    // A name longer than the buffer would come back cut, naming another file.
    wchar_t wide[MAX_PATH] = L"";
    UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length > 0 && length < MAX_PATH && DragQueryFileW(drop, i, wide, MAX_PATH) == length &&
        CodePageFileName(out, QV_MAX_PATH, wide) == 0)
        return 0;
    char shown[QV_MAX_PATH];
    CodePageTextForMessage(shown, sizeof shown, wide);
    ShowNumberedMessage2(71, 0, shown);
    out[0] = 0;
    return 1;
}
