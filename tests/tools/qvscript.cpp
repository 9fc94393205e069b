// qvscript <file.lvs>: runs a script natively and prints each line its console would show
// in a "Script Output" box, one per line on the standard output. The standard input is the
// script's input. Exit code 0 when the run ended without an "Error in line" report or a fault
// of the mathematical functions, else 1.
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "scripting/script.h"
#include "shell/programstart.h"
#include "tests/tools/vectorcheck.h"

static int Reported;

static int PrintBox(const char* text, const char* caption, int)
{
    if (strcmp(caption, "Script Output") == 0) {
        printf("%s\n", text);
        if (strncmp(text, "Error in line", 13) == 0) Reported = 1;
    } else {
        fprintf(stderr, "%s: %s\n", caption, text);
    }
    fflush(stdout);
    return 1;
}

static void (*SayMathError)(const char* description);

static void MathErrorEnds(const char* description)
{
    Reported = 1;
    SayMathError(description);
}

// The console's own line feeds at its width are not lines of the script's output.
static void DropWrap(const char* text)
{
    if (strcmp(text, "\n") != 0) fputs(text, stdout);
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvscript")) return 64;
    if (argc < 2) {
        fprintf(stderr, "usage: qvscript file.lvs\n");
        return 2;
    }
    HostReset();
    Host.MessageBox = PrintBox;
    if (ProgramStartHeadless()) {
        fprintf(stderr, "qvscript: the start-up tables cannot be made\n");
        return 1;
    }
    ScriptSeam.WriteOut = DropWrap;
    SayMathError = ScriptSeam.MathError;
    ScriptSeam.MathError = MathErrorEnds;
    const char* vector[2] = {argv[0], argv[1]};
    RunScript(2, vector);
    return Reported ? 1 : 0;
}
