// The record's own helpers: the handle a module sees for an image, and an image descriptor
// filled in both the 4-byte fields and the tail; and the Plugin operation's current record.
#include "imagefiles/plugstruct.h"

PlugStruct CurrentPlugStruct;

uintptr_t ImageToPluginHandle(const void* image)
{
    return ~(uintptr_t)image;
}

void PlugSetImage(PlugStruct* plug, int slot, uintptr_t handle, void* pixels, int32_t width, int32_t height)
{
    PluginImageDescriptor* d = &plug->Image[slot];
    d->Handle = 0;
    d->Pixels = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    d->Handle = (uint32_t)handle;
    d->Pixels = (uint32_t)(uintptr_t)pixels;
#endif
    plug->Tail.ImageHandle[slot] = handle;
    plug->Tail.ImagePixels[slot] = (uint64_t)(uintptr_t)pixels;
    d->Width = width;
    d->Height = height;
}

size_t PlugStructTextSize(const void* text)
{
    return text == CurrentPlugStruct.Str1 || text == CurrentPlugStruct.Str2 ? PLUGIN_STRING_SIZE : 0;
}
