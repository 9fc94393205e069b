// Stand-in for the JPEG quality preview until it lands: nothing is saved, and the command
// says so in its result.
struct ImageRecord;

int JpegQualityPreview(ImageRecord*) { return 1; }
