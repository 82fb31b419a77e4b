// exchange_json.h - everything the exchange data holds, as JSON.
//
// Keys keep the exchange data's own field names (x1, CrvNo, MjsW ...) so that a dump reads
// like the structures a transformation works with; objects keep a fixed key order.
#pragma once

#include <nlohmann/json.hpp>  // ordered_json

class TJGdata;

namespace tovrek::cli {

// Header, text types, layer groups and layers, indicated points, the host's current
// attributes, the entity counts and every entity in order-index order.
nlohmann::ordered_json exchangeToJson(const TJGdata& jg);

}  // namespace tovrek::cli
