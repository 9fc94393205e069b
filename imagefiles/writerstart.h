// The start that writers of formats with 16-bit size fields share: the file's byte order
// declared, the image locked and its size checked against the header.
#pragma once
#include <cstdint>

struct ImageRecord;

// 0 with the image locked. 1 after the message when there is no image, it cannot be locked
// (22), or it is too large for 16-bit sizes (26, naming path; the image is unlocked again).
int WriterStart16(ImageRecord* image, const char* path, uint16_t bigEndian);
