// tovrek-cli: see what the host sent and what a transformation answers, without a window.
//
//   tovrek-cli summary FILE                  the window's texts
//   tovrek-cli dump FILE                     everything read, as JSON
//   tovrek-cli reemit [--curves] [--set a1,...,a8] IN OUT
//   tovrek-cli preview FILE -o OUT.svg [-o OUT.png]
//   tovrek-cli answer FILE CALLS [-o OUT]    a transformation written as JSON calls

#include <CLI/CLI.hpp>  // argument parsing

#include "cli_support.h"
#include "commands.h"

using namespace tovrek::cli;

int main(int argc, char** argv) {
    CLI::App app{"Inspect, dump, re-emit and preview exchange files (JWC_TEMP.TXT).", "tovrek-cli"};
    app.require_subcommand(1, 1);

    std::string summaryFile;
    auto* summary = app.add_subcommand(
        "summary",
        "Print the texts the window shows: its memo lines, a blank line, then the "
        "grid rows with tab-separated cells (UTF-8).");
    summary->add_option("FILE", summaryFile, "Exchange file")->required();

    std::string dumpFile;
    auto* dump = app.add_subcommand(
        "dump",
        "Print everything the exchange data holds as JSON: header, text types, layers, "
        "indicated points, current attributes and every entity in order.");
    dump->add_option("FILE", dumpFile, "Exchange file")->required();

    ReemitOptions reemitOptions;
    std::string replaceText;
    auto* reemit = app.add_subcommand(
        "reemit",
        "Re-emit every stored entity (S_Init, then S_EntAll or S_EntAllp) and save "
        "the answer to OUT in the input's encoding. IN is never modified.");
    reemit->add_flag("--curves", reemitOptions.curves,
                     "Write the lines of each polyline as one block (S_EntAllp)");
    reemit->add_option("--set", replaceText,
                       "Replacement values a1..a8: layer group, layer, colour, line type, "
                       "width, text colour, text base code, solid RGB colour; -1 keeps each "
                       "entity's own (default -1,-1,-1,-1,-1,-1,-1,-1)");
    reemit->add_option("IN", reemitOptions.in, "Exchange file to read")->required();
    reemit->add_option("OUT", reemitOptions.out, "File to write the answer to")->required();

    PreviewOptions previewOptions;
    auto* preview = app.add_subcommand(
        "preview", "Draw the selected entities, fitted to their extent, in the host's colours.");
    preview->add_option("FILE", previewOptions.file, "Exchange file")->required();
    preview
        ->add_option("-o,--output", previewOptions.outputs,
                     "Picture to write: .svg, or .png in the build with the window toolkit "
                     "(may be given more than once)")
        ->required();
    preview->add_option("--size", previewOptions.size, "Pixels of the picture's longer side")
        ->check(CLI::Range(16, 20000));
    preview->add_option("--margin", previewOptions.margin, "Pixels around the entities")
        ->check(CLI::Range(0, 1000));

    AnswerOptions answerOptions;
    auto* answer = app.add_subcommand(
        "answer",
        "Read FILE, carry out the calls of the JSON document CALLS on it (operations of the "
        "output interface, changes of stored entities; see docs/calls-format.md) and save "
        "the answer into FILE, as a transformation does, or into OUT. Nothing is saved "
        "unless every call is valid.");
    answer->add_option("FILE", answerOptions.file, "Exchange file")->required();
    answer->add_option("CALLS", answerOptions.calls, "Calls document (JSON); - reads stdin")
        ->required();
    answer->add_option("-o,--output", answerOptions.out, "File to write the answer to");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);  // help goes to stdout, errors to stderr
        return status == 0 ? kExitOk : kExitUsage;
    }

    if (*summary) return runSummary(summaryFile);
    if (*dump) return runDump(dumpFile);
    if (*reemit) {
        if (!replaceText.empty() && !parseReplacementValues(replaceText, reemitOptions.replace)) {
            reportError(
                "--set needs eight integers separated by commas, e.g. "
                "3,-1,-1,-1,-1,-1,-1,-1; got: " +
                replaceText);
            return kExitUsage;
        }
        return runReemit(reemitOptions);
    }
    if (*answer) return runAnswer(answerOptions);
    return runPreview(previewOptions);
}
