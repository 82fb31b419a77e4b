// tovrek-cli preview: a picture of the selected entities, as SVG and (in the Qt build) PNG.

#include <algorithm>  // std::transform
#include <cctype>     // std::tolower

#include "JwwGaibu.h"
#include "cli_support.h"
#include "commands.h"
#include "preview_scene.h"
#include "svg_writer.h"
#ifdef TOVREK_CLI_HAS_PNG
#include "png_writer.h"
#endif

namespace tovrek::cli {

namespace {

enum class PictureFormat { Svg, Png, Unknown };

PictureFormat formatOf(const std::string& path) {
    if (path == "-") return PictureFormat::Svg;  // standard output
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return PictureFormat::Unknown;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "svg") return PictureFormat::Svg;
    if (ext == "png") return PictureFormat::Png;
    return PictureFormat::Unknown;
}

}  // namespace

int runPreview(const PreviewOptions& o) {
    for (const std::string& out : o.outputs) {
        const PictureFormat format = formatOf(out);
        if (format == PictureFormat::Unknown) {
            reportError("unknown picture format (use .svg or .png): " + out);
            return kExitUsage;
        }
#ifndef TOVREK_CLI_HAS_PNG
        if (format == PictureFormat::Png) {
            reportError(
                "PNG pictures need the build with the window toolkit (TOVREK_GUI); "
                "use .svg: " +
                out);
            return kExitUsage;
        }
#endif
    }

    TJGdata jg;
    if (!readExchangeFile(o.file, jg)) return kExitFailure;
    const preview::Scene scene = preview::buildScene(jg);

    for (const std::string& out : o.outputs) {
        if (formatOf(out) == PictureFormat::Svg) {
            if (!writeOutputFile(out, preview::renderSvg(scene, o.size, o.margin)))
                return kExitFailure;
        } else {
#ifdef TOVREK_CLI_HAS_PNG
            std::string error;
            if (!preview::renderPng(scene, o.size, o.margin, out, error)) {
                reportError("cannot write " + out + ": " + error);
                return kExitFailure;
            }
#endif
        }
    }
    return kExitOk;
}

}  // namespace tovrek::cli
