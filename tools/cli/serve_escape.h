// serve_escape.h - the Escape probe of a live session asked through its pipes: while a
// re-emission runs, serve asks the client whether to stop ({"ask":"escape"}) and carries out
// the requests the client sends before its answer ({"escape": true} or false), refusing
// those that would empty or replace the tables under the walk.
#pragma once

#include <nlohmann/json.hpp>  // requests

#include "serve.h"  // ServeChannel

class TJGdata;

namespace tovrek::cli {

// {"escapeProbe": true} asks the client through channel from now on, false gives the
// question back to the platform's own probe. Throws ServeRefusal without a channel, for a
// value that is not true or false, and while a question is open.
void setEscapeProbe(const nlohmann::json& value, TJGdata& jg, ServeChannel* channel);

// The platform's own probe again, as the session ends.
void endEscapeProbe();

// Whether a question of the probe is open: requests then come from within a re-emission.
bool escapeAsked();

// Throws ServeRefusal for a request that cannot run within a re-emission: DataInit,
// DataFree and open would empty or replace the tables it walks, and another re-emission
// would ask again from within this one.
void refuseWithinReemission(const nlohmann::json& request);

}  // namespace tovrek::cli
