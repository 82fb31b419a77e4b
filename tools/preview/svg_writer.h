// svg_writer.h - the preview as SVG.
#pragma once

#include <functional>   // the byte sink
#include <string>       // the whole picture
#include <string_view>  // pieces of it

#include "preview_scene.h"

namespace tovrek::preview {

// Receives the picture in pieces; false stops the writing.
using ByteSink = std::function<bool(std::string_view)>;

// Writes the picture as SVG, fitted into longestSide pixels with the margin, handing it to
// out in pieces as the shapes come, so that no more than a piece is ever held. Every
// number in it is finite, and only characters XML allows reach it. False when out refused
// a piece.
bool writeSvg(const Picture& picture, int longestSide, int margin, const ByteSink& out);

// The same picture as one string.
std::string renderSvg(const Picture& picture, int longestSide, int margin);

}  // namespace tovrek::preview
