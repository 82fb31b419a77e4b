// commands.h - the tovrek-cli commands; each returns the process exit status.
#pragma once

#include <array>   // the eight replacement values
#include <string>  // paths
#include <vector>  // output files

namespace tovrek::cli {

// The window's summary: the memo lines, a blank line, the grid rows with tab-separated
// cells; UTF-8, LF.
// With json, the same texts as one JSON object (docs/report-format.md).
struct SummaryOptions {
    std::string file;
    bool json = false;
};
int runSummary(const SummaryOptions& options);

// Everything the exchange data holds, as JSON (docs/dump-format.md), written as it goes.
struct DumpOptions {
    std::string file;
    bool compact = false;  // one line instead of an indented document
};
int runDump(const DumpOptions& options);

// Reads in, re-emits every entity with the eight replacement values (S_EntAllp with
// curves) and saves out in the input's encoding. in is never written.
struct ReemitOptions {
    std::string in;
    std::string out;
    bool curves = false;
    std::array<int, 8> replace{-1, -1, -1, -1, -1, -1, -1, -1};
};
int runReemit(const ReemitOptions& options);

// Parses "a1,a2,...,a8": exactly eight integers separated by commas.
bool parseReplacementValues(const std::string& text, std::array<int, 8>& values);

// A picture of the entities: every output's extension picks SVG or PNG. With an answer, the
// answer's entities are drawn over the faded drawing.
struct PreviewOptions {
    std::string file;
    std::string answer;  // empty: none
    std::vector<std::string> outputs;
    int size = 1200;     // pixels of the picture's longer side
    int margin = 24;     // pixels around the entities
    bool points = true;  // the indicated points, numbered
    bool range = true;   // the selection range
};
int runPreview(const PreviewOptions& options);

// Reads file, carries out the JSON calls document calls ("-": standard input) on it and
// saves the answer into out, or into file when out is empty. Invalid calls save nothing.
struct AnswerOptions {
    std::string file;
    std::string calls;
    std::string out;
};
int runAnswer(const AnswerOptions& options);

// Every line of file (and of answer, when given) not read as meant, and what re-emission
// would not send back; exit 1 when a line was not read as meant.
struct CheckOptions {
    std::string file;
    std::string answer;
    bool json = false;
};
int runCheck(const CheckOptions& options);

// A live session: one JSON request per line on standard input, one reply per line on
// standard output (docs/serve-format.md), until standard input ends.
int runServe();

}  // namespace tovrek::cli
