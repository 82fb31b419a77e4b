// exchange_json.h - everything the exchange data holds, as JSON.
//
// Keys keep the exchange data's own field names (x1, CrvNo, MjsW ...) so that a dump reads
// like the structures a transformation works with; objects keep a fixed key order.
#pragma once

#include <functional>   // where the text goes
#include <string>       // the encoding's name
#include <string_view>  // pieces of text

#include "JwwGaibu.h"  // FileEncoding

class TJGdata;

namespace tovrek::cli {

// The version of the document's layout: raised whenever a key changes its meaning or goes
// away (new keys leave it alone).
inline constexpr int kDumpFormatVersion = 1;

// The name a dump gives the decoding of a file read with a byte-order mark
// ("utf-8-bom", "utf-16le-bom", "utf-16be-bom"); "ansi" for one read without.
const char* dumpEncodingName(tovrek::FileEncoding encoding);

struct DumpFormat {
    bool compact = false;  // one line instead of two-space indentation
    std::string encoding;  // the decoding the file was read with (see cli_support.h)
};

// The format version, the encoding, header, text types, layer groups and layers,
// indicated points, the host's current attributes, the entity counts and every entity in
// order-index order, as one JSON object with a final line end. The text is handed to out
// in pieces as it is made, so that the whole document is never held; false as soon as out
// returns false.
bool writeExchangeJson(const TJGdata& jg, const DumpFormat& format,
                       const std::function<bool(std::string_view)>& out);

}  // namespace tovrek::cli
