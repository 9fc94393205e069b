// The command-line tools' start: a QV_VECTORS that names no vector path is refused on stderr
// with the values it may take, before any kernel runs at a width nobody asked for.
#pragma once
#include <cstdio>

#include "core/vectorpath.h"

// 1 after the message when QV_VECTORS names no path; the tool then exits with 64.
inline int ToolRefusesVectorPath(const char* tool)
{
    char text[200];
    if (!VectorPathEnvironmentRefusal(text, sizeof text)) return 0;
    fprintf(stderr, "%s: %s\n", tool, text);
    return 1;
}
