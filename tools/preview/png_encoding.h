// An opaque 32-bit picture encoded as a PNG file with zlib: 8-bit RGB, each row unfiltered,
// compressed for speed (runs of a colour), in pieces as the rows are compressed.
#pragma once

#include <string>  // the error message

#include "aliased_lines.h"  // PixelBuffer
#include "svg_writer.h"     // ByteSink

namespace tovrek::preview {

// Hands the PNG file of picture (pixels 0xAARRGGBB, the alpha left out) to out in pieces,
// with its resolution in pixels per metre (0 writes none). False with a reason in error when
// zlib failed or out refused a piece.
bool encodePng(const PixelBuffer& picture, int pixelsPerMetre, const ByteSink& out,
               std::string& error);

}  // namespace tovrek::preview
