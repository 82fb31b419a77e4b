// png_writer.h - the preview scene as a PNG picture, drawn with QtGui (Qt build only).
#pragma once

#include <string>  // path and error message

#include "preview_scene.h"

namespace tovrek::preview {

// Draws the scene as renderSvg lays it out and saves it as PNG. Runs Qt without a display
// (the offscreen platform unless QT_QPA_PLATFORM says otherwise). False with a reason in
// error when the picture cannot be made or saved.
bool renderPng(const Scene& scene, int longestSide, int margin, const std::string& path,
               std::string& error);

}  // namespace tovrek::preview
