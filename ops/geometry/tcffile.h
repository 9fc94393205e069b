// Transition control files: text lines of a keyword and its values that give an outline of
// straight segments in unit coordinates, its scales and rotation between time 0 and 1, and
// how it repeats across the selection's box.
#pragma once
#include <cstdint>
#include <cstdio>

enum { TCF_LINE_KEPT = 250 };   // characters of a line that are read; the buffer holds one more

// The values the keywords set; every one a file leaves out is 0.
struct TransitionSettingsRecord {
    float OffsetX, OffsetY;
    float XScaleStart, XScaleEnd;
    float YScaleStart, YScaleEnd;
    float RepeatsX, RepeatsY;
    float InitX, InitY;
    float RotateStart, RotateEnd;
};

// One segment of the outline in unit coordinates, already rotated (16 bytes).
struct TransitionLine {
    float X0, Y0, X1, Y1;
};

enum TcfStatus {
    TCF_OK = 0,
    TCF_CANNOT_OPEN = 1,
    TCF_BAD_VALUE = 2,      // a value that is not finite
    TCF_PATH_TOO_LONG = 3,  // the folder and name do not fit the path buffer
    TCF_TOO_MANY_LINES = 4,
    TCF_NO_MEMORY = 5       // for the lines
};

// The file dialogs' filter of control files: description / pattern pairs, NUL-separated.
extern const char TransitionFileFilter[];

extern TransitionSettingsRecord TransitionSettings;
extern TransitionLine* TransitionLines;   // "tunits", LabelAlloc; null between runs
extern int32_t TransitionLineCount;
// Where the last parse stood, as an editor numbers the file's lines (a CR LF pair ends one):
// the line that refused the file (0 when no one line did), and the line of the "repeats"
// in force (0 when none).
extern int32_t TransitionRefusedLine;
extern int32_t TransitionRepeatsLine;

void ClearTransitionSettings(TransitionSettingsRecord* s);
// The next kept line (a CR or LF ends it, ';' starts a comment, 250 characters kept, lines
// of 3 or fewer skipped) into line[251]. 1 read, 0 at the end: text after the last line
// break is never a line.
int ReadTransitionLine(char* line, FILE* file);
// Folder, '\' when the folder does not end in one, name. 0, or 1 when it does not fit.
int BuildTransitionPath(char* out, size_t size, const char* folder, const char* name);
// Reads the control-file path's file at time t, in one pass. A TcfStatus.
int ParseTransitionControlFile(void);
// The same from an open file (the caller closes it).
int ParseTransitionStream(FILE* file, float t);
// Frees TransitionLines.
void ReleaseTransitionLines(void);

// TransitionTime as the time field shows it: "%f" without trailing zeros.
void FormatTransitionTime(char* out, size_t size);
