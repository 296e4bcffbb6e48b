#pragma once
#include <string>

class QImage;

// Writes a drawn page to the file `name` in `format` (as OutputFormat
// names it); PNG pictures go through the fast page encoder, the other
// formats through Qt's writers. Raises std::runtime_error with the reason
// when the file cannot be written.
void WritePicture(const QImage& image, const std::string& name, const char* format);
