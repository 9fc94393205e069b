// The program's own small INI reader and writer, used for the two big one-pass files: the
// plug-in settings "LUMQVpu.ini" and the image manager's folder-tree file "LUMQVtv.ini".
// The reader caches one whole file and searches forward from where the last value ended;
// the writer makes a new file, one "key=value" line per call.
#pragma once
#include <cstdint>

#include "core/text.h"

enum {
    INI_CACHE_SPARE = 256,                 // zero bytes behind the cached text
    INI_MAX_FILE_SIZE = 64 * 1024 * 1024,  // bigger files are not cached
    TREE_PATH_LEVELS = 100,
    PLUGIN_SETTINGS_MAX = 1024             // records one file may add: a hostile count cannot run away
};

extern char IniWindowsFolder[QV_MAX_PATH];  // the Windows directory, ending in '\' once IniFilePath ran
extern char* IniCache;                      // "ini_dat_tmp": the cached file's text and spare zeros, or null
extern int32_t IniCacheSize;                // length of the cached text
extern int32_t IniCursor;                   // where the next search starts
extern char IniCacheName[QV_MAX_PATH];      // the file the cache holds
extern char IniWriteName[QV_MAX_PATH];      // the file being written, while one is open

// Fills IniWindowsFolder from IniFolderQuery (empty when there is none).
void IniFilePath(void);
// Asks the platform for the Windows directory; null on platforms without one.
extern void (*IniFolderQuery)(char* out, int32_t size);
// Full path of an INI file: folder, separator, name. out: QV_MAX_PATH. 0; 1 when the path
// does not fit (out is then empty: a cut path would name another file).
int IniBuildPath(char* out, const char* fileName);

// Reads key's value (at most max characters; out holds max + 1). 1 when found before the
// search wrapped; 0 otherwise. A key matches only at the start of a line. When the file is
// missing, or the key is missing and the search started at 0, out is left untouched; when a
// search that started later misses both ways, out gets defaultText.
int IniReadString(const char* section, const char* key, const char* defaultText, char* out, int32_t max,
                  const char* fileName);
int IniLookup(const char* section, const char* key, const char* defaultText, char* out, int32_t max,
              const char* fileName, int retry);
void IniReadCacheFree(void);
// Appends "key=value" to fileName (opened anew, with "[section]", on the first call). A value
// holding a line break is refused. Returns 0 when the line was written.
int IniWriteString(const char* section, const char* key, const char* value, const char* fileName);
// Finishes the file being written: it replaces the old file only when every line was
// written. 0 ok; non-zero when nothing was open-and-written in full (the old file stays).
int IniWriteClose(void);
// Skips blanks, copies the next word (at most wordSize - 1 characters, the rest is skipped)
// and returns the position of the character that ended it.
int32_t IniNextToken(int32_t position, const char* text, char* word, int32_t wordSize);
// Reads up to count decimal fields as "%ld" does, from the left, separated by blanks; the
// fields from the first unreadable one on keep what values[] held. Values far outside 32
// bits saturate. Returns the number read.
int32_t IniParseLongs(const char* text, int32_t* values, int32_t count);
// 1 when the first n characters of a and b are equal (case counts) and none is a zero.
int IniCompareKey(const char* a, const char* b, int32_t n);

// Plug-in settings "LUMQVpu.ini", section "LumQvPu": the saved copy of every plug-in's record.
// The list is the plug-in host's ("socket_list", created at start-up); each node's data is a
// zeroed 18032-byte plug-in record labelled "plug struct" in the list's group.
struct ListHeader;
extern ListHeader* PluginSettingsList;
extern int32_t PluginSettingsMax;   // PLUGIN_SETTINGS_MAX; fuzzing lowers it
// Appends one record per plug-in in the file (only while "Save Plug-in Settings" is on).
void PluginSettingsLoad(void);
// 0 when the file was written or there was nothing to write; non-zero when the write failed.
int PluginSettingsSave(void);

// The image manager's folder path "LUMQVtv.ini", section "LumQvTv".
extern int32_t TreePathCount;                               // saved tree levels, 0..99
extern char TreePathNames[TREE_PATH_LEVELS][QV_MAX_PATH];   // level i's folder name
void TreePathLoad(void);
// 0 when the file was written; non-zero when the write failed (the old file stays).
int TreePathSave(void);

// Empties the reader, closes (and drops) an unfinished output file, forgets the folder and
// the tree path (tests).
void IniFileReset(void);
