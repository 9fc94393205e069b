// The diagnostic box: the text with the stop icon under the title "DIAG", OK only.
#include "display/diagnostic.h"

#include <cstdio>

#include "core/host.h"

int ShowDiagnostic(const char* text)
{
    return Host.MessageBox(text ? text : "", "DIAG", HOSTICON_STOP);
}

int ShowDiagnosticAbout(const char* text, const char* fileName)
{
    char both[600];
    snprintf(both, sizeof both, "%s\n%s", text ? text : "", fileName ? fileName : "");
    return ShowDiagnostic(both);
}
