// svg_writer.h - the preview scene as an SVG document.
#pragma once

#include <string>  // the document

#include "preview_scene.h"

namespace tovrek::preview {

// A complete SVG document (UTF-8) of the scene on a white ground, fitted into a picture
// whose longer side is longestSide pixels with the margin on every side. Every shape is one
// element whose class names what it stands for ("line", "arc", "triangle-solid", ...).
std::string renderSvg(const Scene& scene, int longestSide, int margin);

}  // namespace tovrek::preview
