// libjpeg's error manager as both JPEG modules use it: a fatal error jumps back to the entry
// point instead of ending the program, library messages stay quiet, and a premature end of
// the data is remembered so that the loader can refuse a truncated file.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorTrap {
    jpeg_error_mgr Manager;   // first: libjpeg sees the trap as its error manager
    jmp_buf Jump;             // where error_exit lands; set by the caller before any library call
    int32_t SawEndOfData;     // the data ended before the image did
};

// Installs the trap as cinfo's error manager; call before jpeg_create_*.
void JpegTrapInstall(j_common_ptr cinfo, JpegErrorTrap* trap);
