// tovrek-bench: times the exchange file's round trip on generated files, against iconv
// decoding and encoding the same bytes as the floor for text conversion alone.
//
//   tovrek-bench [--reps N] [--no-iconv] FILE...
//   tovrek-bench [--reps N] --cli TOVREK_CLI FILE...
//
// For every file, each step N times (median of the CPU time, user and system, so that other
// work on a shared machine disturbs the figures less; each step alternates with its iconv
// reference): OpenTempFile into a new exchange data,
// S_EntAll and S_EntAllp of what was read (after StopJwwGaibu and S_Init), SaveTempFile of
// the S_EntAll answer; `iconv -f ENC -t UTF-16LE FILE` and `iconv -f UTF-16LE -t ENC` of the
// saved answer (ENC is CP932, or UTF-8 for a file with the UTF-8 mark). Then the peak
// memory of reading the largest file in a process of its own. Prints a table with
// throughput and the ratios the targets are stated in.
//
// With --cli, instead: the CPU time and peak memory of `tovrek-cli summary`, `dump`,
// `reemit --curves` and `preview` to SVG and to PNG on every file, and the peak memory of
// reading each file alone; then the ratios of the speed targets, iconv's figures for the
// same bytes beside them.

#include <fcntl.h>         // O_WRONLY for the redirection
#include <spawn.h>         // posix_spawnp for iconv and the memory probe
#include <sys/resource.h>  // rusage of a child
#include <sys/wait.h>      // wait4
#include <time.h>          // clock_gettime: CPU time
#include <unistd.h>        // pipe, close, read

#include <algorithm>   // std::sort, std::max_element
#include <chrono>      // wall time of tovrek-cli's commands
#include <cstdio>      // std::printf
#include <cstdlib>     // std::strtol
#include <cstring>     // std::strcmp
#include <filesystem>  // sizes, temporary folder
#include <fstream>     // the mark check
#include <functional>  // timed steps
#include <iostream>    // messages
#include <string>      // paths
#include <vector>      // results

#include "JwwGaibu.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// CPU time (user and system) this process has used, in seconds.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double cpuSecondsOf(const std::function<void()>& step) {
    const double t0 = processCpuSeconds();
    step();
    return processCpuSeconds() - t0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Runs argv with stdout sent to outPath (or captured into captured); true on exit 0. The
// child's CPU time (user and system) goes to cpuSeconds, its peak resident memory in KiB to
// peakKiB, when given.
bool runProgram(const std::vector<std::string>& args, const char* outPath,
                std::string* captured = nullptr, double* cpuSeconds = nullptr,
                long* peakKiB = nullptr) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captured) {
        if (pipe(pipeFds) != 0) return false;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath,
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (captured) {
        close(pipeFds[1]);
        char buf[4096];
        ssize_t n;
        while (rc == 0 && (n = read(pipeFds[0], buf, sizeof buf)) > 0)
            captured->append(buf, static_cast<std::size_t>(n));
        close(pipeFds[0]);
    }
    if (rc != 0) return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (cpuSeconds) {
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    if (peakKiB) *peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool hasUtf8Mark(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char b[3] = {};
    in.read(b, 3);
    return in.gcount() == 3 && b[0] == '\xEF' && b[1] == '\xBB' && b[2] == '\xBF';
}

// The process's peak resident memory in KiB (VmHWM: unlike ru_maxrss it starts afresh at
// exec, so the probe does not inherit the driver's own peak).
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

struct Result {
    std::string name;
    bool utf8 = false;
    int entities = 0;
    double inBytes = 0, outBytes = 0;
    double read = 0, entAll = 0, entAllp = 0, save = 0;
    double iconvDecode = 0, iconvEncode = 0;
};

double iconvSeconds(const std::string& from, const std::string& to, const fs::path& file) {
    double cpu = 0.0;
    runProgram({"iconv", "-f", from, "-t", to, file.string()}, "/dev/null", nullptr, &cpu);
    return cpu;
}

Result measure(const fs::path& file, int reps, bool withIconv, const fs::path& work) {
    Result r;
    r.name = file.filename().string();
    r.utf8 = hasUtf8Mark(file);
    r.inBytes = static_cast<double>(fs::file_size(file));
    const std::u16string in = file.u16string();
    const std::string enc = r.utf8 ? "UTF-8" : "CP932";

    std::vector<double> read, decode, entAll, entAllp, save, encode;
    for (int rep = 0; rep < reps; ++rep) {
        read.push_back(cpuSecondsOf([&] {
            TJGdata jg;
            jg.OpenTempFile(in);
            r.entities = jg.EntN;
        }));
        if (withIconv) decode.push_back(iconvSeconds(enc, "UTF-16LE", file));
    }

    TJGdata jg;
    jg.OpenTempFile(in);
    auto reset = [&] {
        jg.StopJwwGaibu();
        jg.S_Init();
    };
    for (int rep = 0; rep < reps; ++rep) {
        reset();
        entAllp.push_back(cpuSecondsOf([&] { jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1); }));
        reset();
        entAll.push_back(cpuSecondsOf([&] { jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1); }));
    }

    // The S_EntAll answer is saved; iconv encodes the same text from UTF-16.
    const fs::path saved = work / (r.name + ".saved");
    const fs::path wide = work / (r.name + ".utf16");
    jg.SaveTempFile(saved.u16string());
    r.outBytes = static_cast<double>(fs::file_size(saved));
    if (withIconv) runProgram({"iconv", "-f", enc, "-t", "UTF-16LE", saved.string()}, wide.c_str());
    for (int rep = 0; rep < reps; ++rep) {
        save.push_back(cpuSecondsOf([&] { jg.SaveTempFile(saved.u16string()); }));
        if (withIconv) encode.push_back(iconvSeconds("UTF-16LE", enc, wide));
    }
    fs::remove(wide);
    fs::remove(saved);

    r.read = median(read);
    r.entAll = median(entAll);
    r.entAllp = median(entAllp);
    r.save = median(save);
    if (withIconv) {
        r.iconvDecode = median(decode);
        r.iconvEncode = median(encode);
    }
    return r;
}

double mb(double bytes) {
    return bytes / 1e6;
}

void printTable(const std::vector<Result>& results, bool withIconv) {
    std::printf(
        "| file | entities | in MB | read ms | read MB/s | iconv dec ms | read/dec "
        "| S_EntAll ms | S_EntAllp ms | p/all | out MB | save ms | save MB/s "
        "| iconv enc ms | save/enc |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Result& r : results) {
        std::printf("| %s | %d | %.1f | %.1f | %.0f | ", r.name.c_str(), r.entities, mb(r.inBytes),
                    r.read * 1e3, mb(r.inBytes) / r.read);
        if (withIconv)
            std::printf("%.1f | %.2f | ", r.iconvDecode * 1e3, r.read / r.iconvDecode);
        else
            std::printf("- | - | ");
        std::printf("%.1f | %.1f | %.2f | %.1f | %.1f | %.0f | ", r.entAll * 1e3, r.entAllp * 1e3,
                    r.entAllp / r.entAll, mb(r.outBytes), r.save * 1e3, mb(r.outBytes) / r.save);
        if (withIconv)
            std::printf("%.1f | %.2f |\n", r.iconvEncode * 1e3, r.save / r.iconvEncode);
        else
            std::printf("- | - |\n");
    }
    if (!withIconv) return;
    std::printf(
        "\nThe whole transformation that sends everything back with its curves, against "
        "converting the text both ways:\n\n");
    std::printf("| file | read + S_EntAllp + save ms | iconv dec + enc ms | ratio |\n");
    std::printf("|---|---:|---:|---:|\n");
    for (const Result& r : results) {
        const double ours = r.read + r.entAllp + r.save;
        const double floor = r.iconvDecode + r.iconvEncode;
        std::printf("| %s | %.1f | %.1f | %.2f |\n", r.name.c_str(), ours * 1e3, floor * 1e3,
                    ours / floor);
    }
}

// Time per entity of the largest file against the smallest, per encoding and step.
void printScaling(const std::vector<Result>& results) {
    for (bool utf8 : {false, true}) {
        const Result* small = nullptr;
        const Result* large = nullptr;
        for (const Result& r : results) {
            if (r.utf8 != utf8 || r.entities == 0) continue;
            if (!small || r.entities < small->entities) small = &r;
            if (!large || r.entities > large->entities) large = &r;
        }
        if (!small || small == large) continue;
        auto per = [](double t, const Result* r) { return t * 1e9 / r->entities; };
        std::printf("\nTime per entity, %d against %d entities (%s):\n\n", large->entities,
                    small->entities, utf8 ? "UTF-8" : "Shift-JIS");
        std::printf("| step | ns/entity small | ns/entity large | ratio |\n|---|---:|---:|---:|\n");
        const std::pair<const char*, double Result::*> steps[] = {{"OpenTempFile", &Result::read},
                                                                  {"S_EntAll", &Result::entAll},
                                                                  {"S_EntAllp", &Result::entAllp},
                                                                  {"SaveTempFile", &Result::save}};
        for (const auto& [name, field] : steps) {
            const double a = per(small->*field, small), b = per(large->*field, large);
            std::printf("| %s | %.0f | %.0f | %.2f |\n", name, a, b, b / a);
        }
    }
}

int peakReadProbe(const char* file) {
    const long before = peakKiB();
    TJGdata jg;
    jg.OpenTempFile(fs::path(file).u16string());
    std::printf("%ld %ld %d\n", before, peakKiB(), jg.EntN);
    return 0;
}

// ---- The command-line tool as users run it --------------------------------------------------

struct CliRun {
    std::string label;
    double seconds = 0;      // median CPU time
    double wallSeconds = 0;  // median wall time
    long peakKiB = 0;        // largest peak over the runs
    bool ok = false;
};

// Runs one tovrek-cli command reps times: the median CPU time and the largest peak memory.
// The driver holds no exchange data of its own in this mode, so the peak a child inherits
// from it at its start is a few MB at most.
CliRun timeCli(const std::string& label, const std::vector<std::string>& args, int reps) {
    CliRun run;
    run.label = label;
    run.ok = true;
    std::vector<double> times, walls;
    for (int rep = 0; rep < reps && run.ok; ++rep) {
        double cpu = 0.0;
        long peak = 0;
        const auto start = std::chrono::steady_clock::now();
        run.ok = runProgram(args, "/dev/null", nullptr, &cpu, &peak);
        walls.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        times.push_back(cpu);
        run.peakKiB = std::max(run.peakKiB, peak);
    }
    run.seconds = median(times);
    run.wallSeconds = median(walls);
    return run;
}

// Peak memory of reading file with OpenTempFile alone, in a process of its own: the growth
// in KiB and the entity count; false when the probe failed.
bool probeReadPeak(const fs::path& file, long& growthKiB, int& entities) {
    std::string out;
    if (!runProgram({"/proc/self/exe", "--peak-read", file.string()}, nullptr, &out)) return false;
    long before = 0, after = 0;
    if (std::sscanf(out.c_str(), "%ld %ld %d", &before, &after, &entities) != 3) return false;
    growthKiB = after - before;
    return true;
}

// The ratios the speed targets are stated in, for one file: each with the figures it is made
// of, the peers beside them.
struct CliTargets {
    std::string name;
    double size = 0;
    std::vector<CliRun> runs;  // summary, dump, reemit --curves, preview SVG, preview PNG
    double iconvDecode = 0, iconvEncode = 0;  // median CPU seconds
    long readGrowthKiB = 0;
};

void printTargets(const std::vector<CliTargets>& all) {
    std::printf(
        "\nThe targets' ratios (CPU time unless said; iconv decodes the file to UTF-16LE and "
        "encodes the re-emitted answer back from it, medians of as many runs):\n\n");
    std::printf("| file | ratio | figures | ratio | target |\n|---|---|---|---:|---|\n");
    for (const CliTargets& t : all) {
        if (t.runs.size() != 5) continue;
        const CliRun &summary = t.runs[0], &dump = t.runs[1], &reemit = t.runs[2], &svg = t.runs[3],
                     &png = t.runs[4];
        const char* n = t.name.c_str();
        const double iconvBoth = t.iconvDecode + t.iconvEncode;
        std::printf("| %s | `summary` / iconv decoding | %.0f / %.0f ms | %.2f | <= 1.5 |\n", n,
                    summary.seconds * 1e3, t.iconvDecode * 1e3, summary.seconds / t.iconvDecode);
        std::printf(
            "| %s | `reemit --curves` / iconv both ways | %.0f / (%.0f + %.0f) ms | %.2f | <= "
            "2.5 |\n",
            n, reemit.seconds * 1e3, t.iconvDecode * 1e3, t.iconvEncode * 1e3,
            reemit.seconds / iconvBoth);
        std::printf("| %s | `dump` / `summary`, wall time | %.0f / %.0f ms | %.2f | <= 3 |\n", n,
                    dump.wallSeconds * 1e3, summary.wallSeconds * 1e3,
                    dump.wallSeconds / summary.wallSeconds);
        std::printf("| %s | PNG preview / `summary` | %.0f / %.0f ms | %.2f | <= 6 |\n", n,
                    png.seconds * 1e3, summary.seconds * 1e3, png.seconds / summary.seconds);
        std::printf(
            "| %s | peak memory of reading (`OpenTempFile` alone) / file | %.1f / %.1f MB | "
            "%.2f | <= 2.5 |\n",
            n, t.readGrowthKiB / 1024.0, mb(t.size), t.readGrowthKiB * 1024.0 / t.size);
        std::printf(
            "| %s | peak memory of `reemit --curves` / file | %.1f / %.1f MB | %.2f | <= 5 |\n", n,
            reemit.peakKiB / 1024.0, mb(t.size), reemit.peakKiB * 1024.0 / t.size);
        std::printf("| %s | SVG preview / `summary` | %.0f / %.0f ms | %.2f | <= 3 |\n", n,
                    svg.seconds * 1e3, summary.seconds * 1e3, svg.seconds / summary.seconds);
    }
}

// summary, dump, reemit --curves and both previews of every file, with the peak memory of
// each and of reading alone; then the targets' ratios with iconv beside them.
int measureCli(const std::string& cli, const std::vector<fs::path>& files, int reps,
               const fs::path& work) {
    std::printf(
        "tovrek-cli, CPU time (user + system), medians of %d runs each; peak resident "
        "memory of the process.\n\n",
        reps);
    std::printf("| file | in MB | command | ms | / summary | peak MB | peak / file |\n");
    std::printf("|---|---:|---|---:|---:|---:|---:|\n");
    std::vector<CliTargets> targets;
    for (const fs::path& file : files) {
        const std::string in = file.string();
        const double size = static_cast<double>(fs::file_size(file));
        const std::string svg = (work / "preview.svg").string();
        const std::string png = (work / "preview.png").string();
        const std::string answer = (work / "answer.txt").string();
        std::fprintf(stderr, "running tovrek-cli on %s ...\n", in.c_str());
        const std::vector<CliRun> runs{
            timeCli("summary", {cli, "summary", in}, reps),
            timeCli("dump", {cli, "dump", in}, reps),
            timeCli("reemit --curves", {cli, "reemit", "--curves", in, answer}, reps),
            timeCli("preview SVG", {cli, "preview", in, "-o", svg}, reps),
            timeCli("preview PNG", {cli, "preview", in, "-o", png}, reps),
        };
        const double summary = runs.front().ok ? runs.front().seconds : 0.0;
        const std::string name = file.filename().string();
        for (const CliRun& run : runs) {
            if (!run.ok) {
                std::printf("| %s | %.1f | %s | failed | - | - | - |\n", name.c_str(), mb(size),
                            run.label.c_str());
                continue;
            }
            std::printf("| %s | %.1f | %s | %.0f | %.2f | %.1f | %.2f |\n", name.c_str(), mb(size),
                        run.label.c_str(), run.seconds * 1e3,
                        summary > 0 ? run.seconds / summary : 0.0, run.peakKiB / 1024.0,
                        run.peakKiB * 1024.0 / size);
        }
        long growth = 0;
        int entities = 0;
        if (probeReadPeak(file, growth, entities)) {
            std::printf("| %s | %.1f | OpenTempFile alone (%d entities) | - | - | %.1f | %.2f |\n",
                        name.c_str(), mb(size), entities, growth / 1024.0, growth * 1024.0 / size);
        }
        // iconv on the same bytes: the file decoded, the answer (in the file's encoding)
        // encoded again from UTF-16.
        CliTargets t{name, size, runs, 0.0, 0.0, growth};
        const std::string enc = hasUtf8Mark(file) ? "UTF-8" : "CP932";
        const fs::path wide = work / "answer.utf16";
        if (runs[2].ok &&
            runProgram({"iconv", "-f", enc, "-t", "UTF-16LE", answer}, wide.c_str())) {
            std::vector<double> decode, encode;
            for (int rep = 0; rep < reps; ++rep) {
                decode.push_back(iconvSeconds(enc, "UTF-16LE", file));
                encode.push_back(iconvSeconds("UTF-16LE", enc, wide));
            }
            t.iconvDecode = median(decode);
            t.iconvEncode = median(encode);
            targets.push_back(std::move(t));
        }
        fs::remove(wide);
        fs::remove(svg);
        fs::remove(png);
        fs::remove(answer);
        std::fflush(stdout);  // each file's rows as soon as they are measured
    }
    std::printf(
        "\nThe OpenTempFile rows count the growth of a process that reads the file and "
        "does nothing else.\n");
    printTargets(targets);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-read") == 0) return peakReadProbe(argv[2]);

    constexpr const char* kUsage =
        "usage: tovrek-bench [--reps N] [--no-iconv] [--cli TOVREK_CLI] FILE...\n";
    int reps = 5;
    bool withIconv = true;
    std::string cli;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            reps = std::max(1, static_cast<int>(std::strtol(argv[++i], nullptr, 10)));
        } else if (std::strcmp(argv[i], "--no-iconv") == 0) {
            withIconv = false;
        } else if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
            cli = argv[++i];
        } else if (argv[i][0] == '-') {
            std::cerr << kUsage;
            return 2;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    for (const auto& f : files) {
        if (!fs::is_regular_file(f)) {
            std::cerr << "tovrek-bench: no such file: " << f.string() << '\n';
            return 1;
        }
    }

    const fs::path work = fs::temp_directory_path() / ("tovrek-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    if (!cli.empty()) {
        const int rc = measureCli(cli, files, reps, work);
        fs::remove_all(work);
        return rc;
    }
    std::vector<Result> results;
    for (const auto& f : files) {
        std::fprintf(stderr, "measuring %s ...\n", f.string().c_str());
        results.push_back(measure(f, reps, withIconv, work));
    }
    fs::remove_all(work);

    std::printf("CPU time (user + system), medians of %d runs each.\n\n", reps);
    printTable(results, withIconv);
    printScaling(results);

    // Peak memory of reading the largest file of each encoding, each in a process that does
    // nothing else.
    std::printf("\n");
    for (bool utf8 : {false, true}) {
        const fs::path* largest = nullptr;
        for (const auto& f : files)
            if (hasUtf8Mark(f) == utf8 && (!largest || fs::file_size(f) > fs::file_size(*largest)))
                largest = &f;
        long growth = 0;
        int entities = 0;
        if (!largest || !probeReadPeak(*largest, growth, entities)) continue;
        const double size = static_cast<double>(fs::file_size(*largest));
        std::printf(
            "Peak memory reading %s (%.1f MB, %d entities): %.1f MB more than before "
            "reading = %.2f x the file's size\n",
            largest->filename().string().c_str(), mb(size), entities, growth / 1024.0,
            growth * 1024.0 / size);
    }
    return 0;
}
