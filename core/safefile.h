// Writing a file without ever losing the old one: the writer fills a temporary file in the
// target's folder, and only when every write, the flush and the close succeeded does the
// temporary file replace the target. Any failure removes the temporary file and leaves the
// target as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/text.h"

enum { SAFEFILE_PATH_SIZE = QV_MAX_PATH + 16 };

struct SafeFile {
    FILE* Stream;                      // the temporary file while open, else null
    int32_t Failed;                    // a write failed; Commit then refuses
    int32_t Cause;                     // the system's error number of the first failed step, or 0
    char Target[SAFEFILE_PATH_SIZE];
    char Temp[SAFEFILE_PATH_SIZE];
};

// Opens the temporary file beside target for binary writing: a new file under the first
// SafeFileTempName that no file holds. 0 open, 1 failure (nothing made), also when the
// target is a read-only file.
int SafeFileOpen(SafeFile* file, const char* target);
// out: size bytes. Name k of a temporary file beside target: the target's file name with its
// last characters replaced by '~' and k in base 36 (k = 0: '~' alone), as long as the target's
// name, so that it fits wherever the target fits. 0 made; 1 when the target names no file or
// out has no room.
int SafeFileTempName(char* out, size_t size, const char* target, uint32_t k);
// Writes size bytes; 0 written, 1 failed (remembered, so Commit refuses).
int SafeFileWrite(SafeFile* file, const void* data, uint32_t size);
// A write of the writer's own through Stream failed: remembered with the system's error
// number of it (errno), so that Commit refuses and the message can say why.
void SafeFileWriteFailed(SafeFile* file);
// A write of a writer's stream helper failed: its errno is kept as the cause of the file
// being written (the first one since the last SafeFileOpen).
void SafeFileNoteWriteError(void);
// The system's error number of the first failed write of the file, by its own steps or by a
// writer's stream helpers; 0 when none is known.
int32_t SafeFileCause(const SafeFile* file);
// out: size bytes; returns out. The file's name as message 26 shows it when its write failed:
// with the system's reason after it in brackets when one is known
// ("x.png (No space left on device)").
const char* WriteFailureDetail(char* out, size_t size, const char* path, int32_t cause);
// Flush, close, replace the target. 0 replaced; 1 any step failed (the temporary file is
// removed and the target is untouched).
int SafeFileCommit(SafeFile* file);
// Closes and removes the temporary file; the target is untouched.
void SafeFileAbort(SafeFile* file);
// After SafeFileOpen: the temporary file closed empty, for another writer (a format module)
// to fill under its name, Temp. SafeFilePlace then puts it in the target's place, and
// SafeFileAbort removes it. 0 closed; 1 failed (the temporary file is removed).
int SafeFileHandOver(SafeFile* file);
// After SafeFileHandOver: the temporary file, as the other writer left it, replaces the
// target. 0 replaced; 1 failed (the temporary file is removed and the target is untouched).
int SafeFilePlace(SafeFile* file);
// 1 when target is an existing file that the system marks read-only: a save leaves it as it
// is, and a front end says so before anything is written.
int SafeFileTargetReadOnly(const char* target);
// temp takes target's place in one step, the old target gone; a target reached under another
// of its names (a short name) keeps its own name. 0 done; 1 nothing changed (a read-only
// target is refused). The Windows form is in core/win.
int SafeFileReplace(const char* temp, const char* target);
