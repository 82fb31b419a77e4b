// png_writer.h - the preview as a PNG picture, drawn with QtGui (Qt build only).
#pragma once

#include <string>  // the error message

#include "preview_scene.h"
#include "svg_writer.h"  // ByteSink

namespace tovrek::preview {

// Draws the picture as writeSvg lays it out and hands the PNG file's bytes to out. Runs Qt
// without a display (the offscreen platform unless QT_QPA_PLATFORM says otherwise). False
// with a reason in error when the picture cannot be made or out refused it.
bool writePng(const Picture& picture, int longestSide, int margin, const ByteSink& out,
              std::string& error);

}  // namespace tovrek::preview
