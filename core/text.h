// Small functions on zero-terminated 8-bit texts: the tokenizers of command lines, settings
// and scripts, the file-name wildcard matcher, path splitting and joining, and text helpers.
// Case folding is ASCII only. Every function that writes into a caller's buffer writes at
// most the capacity noted beside it (terminator included) and cuts longer results.
#pragma once
#include <cstdint>

enum {
    QV_MAX_PATH = 260,          // a path, folder, file name or extension
    QV_MAX_FIELD = 260,         // a word, value field, line or description cut from a text
    QV_ARGUMENT_SIZE = 601,     // one command-line argument (600 characters)
    QV_REPLACE_SIZE = 200,      // the text that ReplaceText edits
    QV_SECOND_LINE_SIZE = 120,  // the second line of a two-line message
    QV_BINARY_SIZE = 41,        // FormatBinary of 32 bits
    QV_NUMBER_SIZE = 32,        // FormatThousands and FormatMegabytes of any 64-bit value
    QV_FILTER_LIST_SIZE = 1024, // longest file-dialog filter list that is read
    DIALOG_PATH_SIZE = 2048,    // what a file dialog may write of a single selection
    DIALOG_MULTI_SIZE = 2000    // what a file dialog may write of a multiple selection
};

// ---- Tokenizers ----

// out: QV_MAX_FIELD. The n-th word (from 1); returns the length copied, 0 when none.
int32_t GetWord(char* out, const char* line, int32_t n);
// out: QV_MAX_FIELD. Field 0 is the key before the first '=' or ':', 1.. the comma-separated values.
int32_t GetValueField(const char* line, char* out, int32_t n);
// out: QV_ARGUMENT_SIZE. The n-th blank-separated argument (from 1); longer than 600: empty, 600.
int32_t GetArgument(char* out, const char* commandLine, int32_t n);

// ---- Wildcards: '?', '*', '[set]', '[~set]'; case-sensitive ----

int32_t MatchWildcard(const char* pattern, const char* name);
// *pattern at '['. 1 when c is in the set (*pattern moves past ']'); 0 also when ']' is missing.
int32_t MatchWildcardSet(const char** pattern, char c);
// pattern at '*'. 1 match, 0 no match, -1 no match here nor at any later start of the name.
int32_t MatchWildcardStar(const char* pattern, const char* name);

// ---- Lines and characters ----

// dest: QV_SECOND_LINE_SIZE. Source keeps its first line; dest gets the rest without line feeds.
int32_t TakeSecondLine(char* dest, char* source);
// dest: QV_MAX_FIELD. The text after the last ':' without line feeds.
int32_t TextAfterColon(const char* source, char* dest);
// text: size bytes. Lone LF and lone CR become CR LF; cut to fit, never inside a pair.
char* NormalizeLineEnds(char* text, int32_t size);
// At most max characters, terminator included when it fits.
int32_t CopyText(char* dest, const char* source, int32_t max);
// out: QV_BINARY_SIZE. The low nbits (0..32) bits, a blank before each group of four.
int32_t FormatBinary(uint32_t value, char* out, int32_t nbits);
// text: room for one more character.
int32_t AppendChar(char* text, char c);
int32_t ContainsCharNoCase(const char* text, char c);
// text: room for one more character. A position past the end appends.
int32_t InsertChar(char* text, char c, int32_t position);
// out: QV_MAX_FIELD; reads at most QV_FILTER_LIST_SIZE bytes. 1 and description n, else 0.
int32_t FilterDescriptionAt(const char* list, char* out, int32_t n);
// Bytes of a NUL-separated list up to, not counting, its closing empty entry.
int32_t FilterListLength(const char* list);
int32_t ReplaceCharCount(char* text, char from, char to);
// Part of the text helpers' interface, kept for its callers; the program itself does not call it.
char* ReplaceChar(char* text, char from, char to);
// Null when part is empty or absent.
const char* FindTextNoCase(const char* text, const char* part);
// -1 when absent or either text is null or empty.
int32_t FindSubstringNoCase(const char* text, const char* pattern);
// Signed characters: 1 when a sorts first, -1 when b does, 0 when equal.
int32_t CompareNoCaseN(const char* a, const char* b, int32_t n);
// As CompareNoCaseN, but a text that ends first always sorts first.
int32_t CompareTextNoCase(const char* a, const char* b, int32_t n);
// 0 when equal ignoring case, else 1.
int32_t EqualNoCase(const char* a, const char* b);
int32_t CutAtChar(char* text, char c);
// first, last: QV_MAX_FIELD each. Text before the first and after the last line feed.
void SplitFirstLastLine(char* first, char* last, const char* text);
// text: n + 1 bytes. Returns n.
int32_t PadWithBlanks(char* text, int32_t n);
// Keeps the text up to its last character in 33..125.
int32_t TrimTrailingBlanks(char* text);
int32_t TextLength(const char* text);
// label and used: room for one more character each.
int32_t AddMenuMnemonic(char* label, char* used);
// text: the larger of QV_REPLACE_SIZE and its own size; replacement must lie outside it.
int32_t ReplaceText(char* text, const char* find, const char* replacement);
// out: QV_NUMBER_SIZE. Digits grouped by ','; a negative value gets a leading '-'.
void FormatThousands(char* out, int64_t value);
// out: QV_NUMBER_SIZE. "( 1,234.5 Mb)".
void FormatMegabytes(char* out, int64_t bytes);
void TrimTrailingZeros(char* text);

// ---- Paths: '\' separates folders, ':' follows a drive letter ----

// out: QV_MAX_PATH. The folder of a path; a bare drive "X:" becomes "X:\".
void DirectoryOfPath(char* out, const char* path);
// folder, name, extension: QV_MAX_PATH each.
void SplitPath(char* folder, char* name, char* extension, const char* path);
// folder, name, extension: QV_MAX_PATH each. Name keeps its extension; extension is emptied.
void SplitDirectoryAndName(char* folder, char* name, char* extension, const char* path);
// The file name loses the dots and blanks it ends in, as the system's file names do; "." and
// "..", and a name of nothing but dots and blanks, stay as they are.
void DropTrailingDots(char* path);
// output: QV_MAX_PATH; may be the same buffer as any input.
int32_t MakePath(const char* folder, const char* name, const char* extension, char* output);
// out: QV_MAX_PATH. The file name without folder and extension.
int32_t BaseNameOfPath(const char* path, char* out);
int32_t FileNameOffset(const char* path);
// Index after the last '.' of the file name; 0 when it has none.
int32_t ExtensionOffset(const char* path);
// path: the larger of QV_MAX_PATH and its own size. 1 when the file name has no '.'.
int32_t ReplaceExtension(char* path, const char* extension);
int32_t FileExists(const char* fileName);
int32_t FolderExists(const char* path);
