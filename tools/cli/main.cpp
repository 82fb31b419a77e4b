// tovrek-cli: see what the host sent and what a transformation answers, without a window.
//
//   tovrek-cli summary FILE [--json]         the window's texts
//   tovrek-cli dump [--compact] FILE         everything read, as JSON
//   tovrek-cli reemit [--curves] [--set a1,...,a8] IN OUT
//   tovrek-cli preview FILE [--answer ANSWER] -o OUT.svg [-o OUT.png]
//   tovrek-cli answer FILE CALLS [-o OUT]    a transformation written as JSON calls
//   tovrek-cli check FILE [--answer ANSWER] [--json]
//   tovrek-cli serve                         JSON requests on stdin, replies on stdout
//   tovrek-cli help [SUBCOMMAND]
//
// FILE and IN may be "-" for standard input, OUT "-" for standard output. Exit status 0 when
// the command did its work, 1 when check found something, 2 when the command could not run.

#include <CLI/CLI.hpp>  // argument parsing
#include <algorithm>    // std::min
#include <functional>   // the runners
#include <memory>       // options owned by their runner
#include <new>          // std::bad_alloc
#include <stdexcept>    // std::exception
#include <string_view>  // subcommand names
#include <vector>       // the table of subcommands

#include "cli_support.h"
#include "commands.h"
#include "console.h"        // the arguments as text
#include "edit_distance.h"  // the nearest subcommand
#include "help_text.h"      // wrapHelp
#include "tovrek_version.h"

using namespace tovrek::cli;

namespace {

// A subcommand: define() adds its options to sub and returns what runs it once the command
// line has been parsed. A new subcommand is one more row in kSubcommands.
using Runner = std::function<int()>;
struct Subcommand {
    const char* name;
    const char* description;
    Runner (*define)(CLI::App& sub);
};

// The exchange file argument: a path, or "-" for standard input.
void addInputFile(CLI::App& sub, const char* name, std::string& file) {
    sub.add_option(name, file, "Exchange file (- reads standard input)")->required();
}

Runner defineSummary(CLI::App& sub) {
    auto o = std::make_shared<SummaryOptions>();
    addInputFile(sub, "FILE", o->file);
    sub.add_flag("--json", o->json,
                 "The same texts as JSON: memo lines and grid rows (docs/report-format.md)");
    return [o] { return runSummary(*o); };
}

Runner defineDump(CLI::App& sub) {
    auto o = std::make_shared<DumpOptions>();
    addInputFile(sub, "FILE", o->file);
    sub.add_flag("--compact", o->compact, "One line of JSON instead of an indented document");
    return [o] { return runDump(*o); };
}

Runner defineReemit(CLI::App& sub) {
    auto o = std::make_shared<ReemitOptions>();
    auto replaceText = std::make_shared<std::string>();
    sub.add_flag("--curves", o->curves,
                 "Write the lines of each polyline as one block (S_EntAllp)");
    sub.add_option("--set", *replaceText,
                   "Replacement values a1..a8: layer group, layer, colour, line type, "
                   "width, text colour, text base code, solid RGB colour; -1 keeps each "
                   "entity's own (default -1,-1,-1,-1,-1,-1,-1,-1)");
    addInputFile(sub, "IN", o->in);
    sub.add_option("OUT", o->out, "File to write the answer to (- writes standard output)")
        ->required();
    return [o, replaceText] {
        if (!replaceText->empty() && !parseReplacementValues(*replaceText, o->replace)) {
            reportError(
                "--set needs eight integers separated by commas, e.g. "
                "3,-1,-1,-1,-1,-1,-1,-1; got: " +
                *replaceText);
            return kExitUsage;
        }
        return runReemit(*o);
    };
}

Runner definePreview(CLI::App& sub) {
    auto o = std::make_shared<PreviewOptions>();
    addInputFile(sub, "FILE", o->file);
    sub.add_option("--answer", o->answer,
                   "A transformation's answer to FILE: its entities are drawn over FILE's "
                   "faded ones, sized by FILE's text types and scales");
    sub.add_option("-o,--output", o->outputs,
                   "Picture to write: .svg, or .png in the build with the window toolkit; "
                   "- writes SVG to standard output (may be given more than once)")
        ->required();
    sub.add_option("--size", o->size, "Pixels of the picture's longer side")
        ->check(CLI::Range(16, 20000));
    sub.add_option("--margin", o->margin, "Pixels around the entities")->check(CLI::Range(0, 1000));
    sub.add_flag_function(
        "--no-points", [o](std::int64_t) { o->points = false; }, "Leave out the indicated points");
    sub.add_flag_function(
        "--no-range", [o](std::int64_t) { o->range = false; }, "Leave out the selection range");
    return [o] { return runPreview(*o); };
}

Runner defineAnswer(CLI::App& sub) {
    auto o = std::make_shared<AnswerOptions>();
    addInputFile(sub, "FILE", o->file);
    sub.add_option("CALLS", o->calls, "Calls document (JSON); - reads stdin")->required();
    sub.add_option("-o,--output", o->out, "File to write the answer to");
    return [o] { return runAnswer(*o); };
}

Runner defineServe(CLI::App&) {
    return [] { return runServe(); };
}

Runner defineCheck(CLI::App& sub) {
    auto o = std::make_shared<CheckOptions>();
    addInputFile(sub, "FILE", o->file);
    sub.add_option("--answer", o->answer,
                   "A transformation's answer to FILE, checked against what the output "
                   "interface writes");
    sub.add_flag("--json", o->json, "The same report as JSON (docs/report-format.md)");
    return [o] { return runCheck(*o); };
}

const Subcommand kSubcommands[] = {
    {"summary",
     "Print the texts the window shows: its memo lines, a blank line, then the grid rows "
     "with tab-separated cells (UTF-8).",
     defineSummary},
    {"dump",
     "Print everything the exchange data holds as JSON: header, text types, layers, "
     "indicated points, current attributes and every entity in order (docs/dump-format.md).",
     defineDump},
    {"reemit",
     "Re-emit every stored entity (S_Init, then S_EntAll or S_EntAllp) and save the answer "
     "to OUT in the encoding the library answers in: UTF-8 with its mark for an input with "
     "the UTF-8 mark, the ANSI code page for every other. IN is never modified.",
     defineReemit},
    {"preview", "Draw the selected entities, fitted to their extent, in the host's colours.",
     definePreview},
    {"answer",
     "Read FILE, carry out the calls of the JSON document CALLS on it (operations of the "
     "output interface, changes of stored entities; see docs/calls-format.md) and save the "
     "answer into FILE, as a transformation does, or into OUT. Nothing is saved unless "
     "every call is valid.",
     defineAnswer},
    {"check",
     "List every line of FILE that was not read as meant (and of ANSWER, every line the "
     "output interface could not have written), then what re-emission would not send back. "
     "Exit status 0 when it found nothing, 1 when it listed a line of FILE or ANSWER, 2 "
     "when it could not run (bad arguments, a missing or unreadable file).",
     defineCheck},
    {"serve",
     "A live session on one exchange data object: one JSON request per line on standard "
     "input (open, save, get and set fields and tables, call operations), one JSON reply per "
     "line on standard output (docs/serve-format.md).",
     defineServe},
};

// The subcommand name nearest to a mistyped one.
std::string nearestSubcommand(std::string_view typed) {
    const char* best = kSubcommands[0].name;
    for (const Subcommand& s : kSubcommands)
        if (editDistance(typed, s.name) < editDistance(typed, best)) best = s.name;
    return best;
}

bool isSubcommand(std::string_view word) {
    for (const Subcommand& s : kSubcommands)
        if (word == s.name) return true;
    return false;
}

// "(see tovrek-cli help check)", or the general help's name without a subcommand.
std::string seeHelp(std::string_view subcommand) {
    return subcommand.empty() ? " (see tovrek-cli help)"
                              : " (see tovrek-cli help " + std::string(subcommand) + ")";
}

// Prints help on standard output, wrapped to the terminal's width, 80 columns elsewhere.
int printHelp(const std::string& help) {
    std::size_t width = standardOutputColumns();
    if (width == 0) width = 80;
    return writeStandardOutput(wrapHelp(help, width)) ? kExitOk : kExitFailure;
}

}  // namespace

// Nothing a command throws ends the program unannounced: running out of memory, or anything
// else, is a failure with a message (an answer not yet saved stays unsaved).
int main(int argc, char** argv) try {
    // The arguments as text: on Windows from the UTF-16 command line, not from argv in the
    // ANSI code page, which has lost every character the code page lacks.
    std::vector<std::string> arguments;
    if (!commandLineArguments(argc, argv, arguments)) return kExitUsage;

    // The first word that is not an option names the subcommand (the program itself takes
    // no option with a value); "help [SUBCOMMAND]" asks for the help of either.
    std::string subcommand;
    bool help = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "-h" || word == "--help" || word == "--version") continue;
        if (word.starts_with("-")) {
            reportError("unknown option '" + std::string(word) + "'" + seeHelp(subcommand));
            return kExitUsage;
        }
        if (word == "help" && !help) {
            help = true;
            continue;
        }
        if (isSubcommand(word)) {
            subcommand = word;
            break;
        }
        reportError("unknown subcommand '" + std::string(word) + "'; did you mean '" +
                    nearestSubcommand(word) + "'?" + seeHelp({}));
        return kExitUsage;
    }

    CLI::App app{"Inspect, dump, re-emit and preview exchange files (JWC_TEMP.TXT).", "tovrek-cli"};
    app.require_subcommand(1, 1);
    app.footer(
        "Exit status: 0 when the command did its work (for check: found nothing), 1 when "
        "check listed findings, 2 when the command could not run (bad arguments, a missing "
        "or unreadable input, an output that cannot be written). tovrek-cli help SUBCOMMAND "
        "shows the help of one.");
    // "/tmp/calls.json" and "/x" are file names on every system, not options (subcommands
    // take this over from the program).
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("tovrek-cli ") + TOVREK_VERSION_STRING,
                         "Print the version and exit");

    std::string encoding;
    bool quiet = false;
    std::vector<std::pair<CLI::App*, Runner>> runners;
    for (const Subcommand& s : kSubcommands) {
        CLI::App* sub = app.add_subcommand(s.name, s.description);
        sub->add_option("--encoding", encoding,
                        "Decoding of a file without a byte-order mark: utf-8, cp932, utf-16le "
                        "or utf-16be (default: the ANSI code page, as the library reads it)")
            ->check(CLI::IsMember({"utf-8", "cp932", "utf-16le", "utf-16be"}, CLI::ignore_case));
        sub->add_flag("-q,--quiet", quiet,
                      "Print only errors: no report of summary or check and no progress (the "
                      "exit status tells); dump, answers and pictures are written as ever");
        runners.emplace_back(sub, s.define(*sub));
    }

    if (help) {
        const CLI::App* sub = subcommand.empty() ? nullptr : app.get_subcommand(subcommand);
        return printHelp(sub ? sub->help("tovrek-cli") : app.help());
    }
    try {
        std::vector<const char*> words;
        for (const std::string& a : arguments) words.push_back(a.c_str());
        app.parse(static_cast<int>(words.size()), words.data());
    } catch (const CLI::ParseError& e) {
        if (dynamic_cast<const CLI::CallForHelp*>(&e) ||
            dynamic_cast<const CLI::CallForAllHelp*>(&e))
            return printHelp(app.help());  // the help of the subcommand given, if one was
        if (e.get_exit_code() == 0) return app.exit(e);  // --version, on stdout
        reportError(std::string(e.what()) + seeHelp(subcommand));
        return kExitUsage;
    }

    if (!encoding.empty()) chooseInputEncoding(inputEncodingNamed(encoding));
    setQuiet(quiet);
    for (const auto& [sub, run] : runners)
        if (*sub) return run();
    return kExitUsage;  // require_subcommand makes this unreachable
} catch (const std::bad_alloc&) {
    reportError("out of memory");
    return kExitFailure;
} catch (const std::exception& e) {
    reportError(std::string("unexpected failure: ") + e.what());
    return kExitFailure;
} catch (...) {
    reportError("unexpected failure");
    return kExitFailure;
}
