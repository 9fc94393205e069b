// The raw portable pixmap ("P6") reader's character classes.
#pragma once

#include "imagefiles/readers.h"

int IsPpmSpace(int c);     // space, tab, line feed, carriage return
int IsPpmDigit(int c);
int IsPpmComment(int c);   // '#': a comment runs to the next line feed
