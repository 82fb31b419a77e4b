// Arbitrary text read as a drawing and the answer to it, then drawn as SVG: every picture
// must be well-formed XML, and every number in it finite.
#pragma once

#include <charconv>     // std::from_chars
#include <cmath>        // std::isfinite
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <string>       // fault messages
#include <string_view>  // attribute values

#include "JwwGaibu.h"
#include "preview_scene.h"
#include "reader_invariants.h"  // unitsOf
#include "svg_writer.h"
#include "test_access.h"  // ReadTempLine
#include "xml_check.h"

namespace tovrek::fuzz {

// Every number in the attributes that hold numbers must read back as a finite number. The
// words and commands between them ("rotate", M, L) and a trailing "%" are allowed.
inline std::string svgNumberFault(std::string_view svg) {
    static constexpr std::string_view kNumeric[] = {
        " x=",      " y=",     " cx=",        " cy=",        " r=",          " rx=",
        " ry=",     " width=", " height=",    " font-size=", " textLength=", " stroke-width=",
        " points=", " d=",     " transform=", " viewBox="};
    for (std::string_view attribute : kNumeric) {
        for (std::size_t at = svg.find(attribute); at != std::string_view::npos;
             at = svg.find(attribute, at + 1)) {
            const std::size_t open = at + attribute.size();
            if (open >= svg.size() || svg[open] != '"') continue;
            const std::size_t close = svg.find('"', open + 1);
            if (close == std::string_view::npos) return "an unterminated attribute";
            const std::string_view value = svg.substr(open + 1, close - open - 1);
            std::size_t i = 0;
            while (i < value.size()) {
                const char c = value[i];
                if (c == ' ' || c == ',' || c == '(' || c == ')' || c == 'M' || c == 'L' ||
                    c == '%') {
                    ++i;
                    continue;
                }
                if (value.substr(i, 6) == "rotate") {
                    i += 6;
                    continue;
                }
                double v = 0.0;
                const auto [end, ec] =
                    std::from_chars(value.data() + i, value.data() + value.size(), v);
                if (ec != std::errc() || !std::isfinite(v))
                    return "not a finite number in" + std::string(attribute) + std::string(value);
                i = static_cast<std::size_t>(end - value.data());
            }
        }
    }
    return {};
}

// The drawing is the text before the first form feed, the answer the text after it.
inline std::string previewFault(const std::uint8_t* data, std::size_t size) {
    std::u16string text = unitsOf(data, size);
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    const std::size_t split = std::min(text.find(u'\f'), text.size());
    TJGdata d;
    auto read = [&d](std::u16string_view part) {
        jwwgaibu::platform::forEachLine(
            part, [&](std::u16string_view line) { TJGdataTestAccess::ReadTempLine(d, line); });
    };
    read(std::u16string_view(text).substr(0, split));
    const int drawingEntities = d.EntN;
    read(std::u16string_view(text).substr(std::min(split + 1, text.size())));

    preview::Picture picture;
    picture.data = &d;
    picture.marks = preview::marksOf(d);
    preview::SceneOptions drawing, answer;
    drawing.endEntity = drawingEntities;
    drawing.faded = true;
    answer.firstEntity = drawingEntities;
    picture.layers = {{"drawing", drawing}, {"answer", answer}};
    const int sides[] = {16, 400, 1200, 20000};
    const std::string svg =
        preview::renderSvg(picture, sides[size % 4], static_cast<int>(size % 50));
    if (std::string fault = xmlFault(svg); !fault.empty()) return "not XML: " + fault;
    return svgNumberFault(svg);
}

}  // namespace tovrek::fuzz
