// tovrek-cli preview: a picture of the selected entities, as SVG and (in the Qt build) PNG;
// with an answer, the answer drawn over the faded drawing it answers.

#include <algorithm>  // std::transform
#include <cctype>     // std::tolower

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "cli_support.h"
#include "commands.h"
#include "preview_scene.h"
#include "progress.h"
#include "svg_writer.h"
#include "text_file.h"  // ReplacingFile: a picture is replaced in one step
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

// The host carries out an answer under its current attributes, with no polyline or
// dimension open: the working attributes start from there before the answer's lines are
// read on top of the drawing, so that its text types, scales and colours size the answer's
// texts as the host would.
void startAnswer(TJGdata& jg) {
    jg.w_LGrp = jg.CurLGrp;
    jg.w_Lay = jg.CurLay;
    jg.w_Col = jg.CurCol;
    jg.w_Ltp = jg.CurLtp;
    jg.w_Wid = jg.CurWid;
    jg.w_Mjs = jg.CurMjs;
    jg.w_MjsW = jg.CurMjsW;
    jg.w_MjsH = jg.CurMjsH;
    jg.w_MjsD = jg.CurMjsD;
    jg.w_MjsC = jg.CurMjsC;
    jg.w_Font = jg.CurFont;
    jg.w_Attr = 0;
    jg.w_IPNo = 0;
    jg.w_CrvFl = false;
    jg.w_DimFl = false;
}

bool writePicture(const std::string& out, const preview::Picture& picture,
                  const PreviewOptions& o) {
    if (out == "-")  // a failure is reported by writeStandardOutput
        return preview::writeSvg(picture, o.size, o.margin, writeStandardOutput);
    jwwgaibu::platform::ReplacingFile file(libraryPath(out));
    const preview::ByteSink sink = [&file](std::string_view piece) { return file.write(piece); };
    std::string error;
    bool ok = file.ok();
    if (ok && formatOf(out) == PictureFormat::Svg) {
        ok = preview::writeSvg(picture, o.size, o.margin, sink);
    } else if (ok) {
#ifdef TOVREK_CLI_HAS_PNG
        ok = preview::writePng(picture, o.size, o.margin, sink, error);
#endif
    }
    if (ok && file.commit()) return true;
    file.abandon();
    if (error.empty() && file.notAFile()) error = "not a regular file";
    if (error.empty() && file.systemError() != 0) error = systemErrorText(file.systemError());
    reportError("cannot write " + out + (error.empty() ? "" : ": " + error));
    return false;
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
        if (out == "-") continue;
        if (const int status = checkOutputFile(out, {o.file, o.answer}); status != kExitOk)
            return status;
    }

    TJGdata jg;
    if (!readExchangeFile(o.file, jg)) return kExitFailure;
    preview::Picture picture;
    picture.data = &jg;
    picture.marks = preview::marksOf(jg);  // the drawing's, whatever the answer says
    picture.drawPoints = o.points;
    picture.drawRange = o.range;
    if (o.answer.empty()) {
        picture.layers.push_back({"entities", {}});
    } else {
        if (!FileExistsSafe(libraryPath(o.answer))) {
            reportError("no such answer file: " + o.answer);
            return kExitFailure;
        }
        const int drawingEntities = jg.EntN;
        startAnswer(jg);
        jg.OpenTempFile(libraryPath(o.answer));  // its entities follow the drawing's
        preview::SceneOptions drawing, answer;
        drawing.endEntity = drawingEntities;
        drawing.faded = true;
        answer.firstEntity = drawingEntities;
        picture.layers.push_back({"drawing", drawing});
        picture.layers.push_back({"answer", answer});
    }

    for (const std::string& out : o.outputs) {
        const ProgressNote progress("drawing " + out);
        if (!writePicture(out, picture, o)) return kExitFailure;
    }
    return kExitOk;
}

}  // namespace tovrek::cli
