// Stand-in for the image manager window until the image manager lands: it does not open.
void ImageManagerOpen(void) {}
