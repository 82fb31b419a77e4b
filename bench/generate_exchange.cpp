// tovrek-bench-generate: writes a realistic exchange file of N entities, as a host writes
// it for a large selection: the drawing's header, layer states and names, indicated
// points, then the entities under changing attributes. Mostly lines (a third of them in
// polylines of 3 to 10 segments), circles, arcs, texts with Japanese strings, dimensions,
// solids and points. Deterministic: the same N gives the same file.
//
//   tovrek-bench-generate N OUT [--utf8] [--shape realistic|short-texts|small-circles]
//
// Shift-JIS by default, --utf8 with the mark. The two other shapes are the hostile ones for
// memory: N short texts after the same header, and N circles "ci 0 0 1" alone.

#include <iconv.h>  // UTF-8 to Shift-JIS (CP932)

#include <cstdint>   // the generator's state
#include <cstdio>    // std::FILE
#include <cstdlib>   // std::strtol
#include <cstring>   // std::strcmp
#include <iostream>  // messages
#include <string>    // lines
#include <vector>    // word lists

namespace {

// A small deterministic generator (SplitMix64): the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_;
};

const std::vector<std::string> kWords{
    "寸法",       "壁芯",   "通り芯", "柱",   "梁",     "基礎", "居間",
    "台所",       "寝室",   "浴室",   "玄関", "階段",   "窓",   "扉",
    "収納",       "廊下",   "和室",   "洋室", "便所",   "屋根", "１階平面図",
    "２階平面図", "断面図", "立面図", "縮尺", "ソファ", "表示", "ﾊﾝｶｸ",
};

// Numbers as the host writes them: up to four decimals, no trailing zeros.
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

class Generator {
public:
    Generator(long count, std::string& out) : count_(count), out_(out), rng_(20261221) {}

    void run() {
        header();
        long made = 0;
        while (made < count_) {
            if (made % 25 == 0) attributes();
            made += entity(count_ - made);
        }
    }

    // Texts of a few characters, one record each: the most memory per byte of file.
    void shortTexts() {
        header();
        for (long k = 0; k < count_; ++k) {
            line("ch " + num(coord()) + " " + num(coord()) + " 1 0 \"" +
                 kWords[static_cast<std::size_t>(k) % kWords.size()] + std::to_string(k % 100));
        }
    }

    // The shortest entity record there is, nothing else: every byte makes a shape to draw.
    void smallCircles() {
        for (long k = 0; k < count_; ++k) line("ci 0 0 1");
    }

private:
    void line(const std::string& s) {
        out_ += s;
        out_ += "\r\n";
    }

    double coord() { return rng_.uniform(0.0, 40000.0); }

    void header() {
        line("file=C:\\JWW\\図面 " + std::to_string(count_) + ".jww");
        line("hk 0");
        std::string hs = "hs";
        for (int g = 0; g < 16; ++g) hs += g % 4 == 0 ? " 100" : " 50";
        line(hs);
        line("hzs 1189 841");
        for (const char* key : {"hcw", "hch", "hcd", "hcc"}) {
            std::string s = key;
            for (int n = 1; n <= 10; ++n)
                s += ' ' + (std::string(key) == "hcc"
                                ? std::to_string(n % 9 + 1)
                                : num(key == std::string("hcd") ? 0.5 : 2 + n * 0.5));
            line(s);
        }
        line("hn 0 0 40000 40000");
        for (int g = 0; g < 16; ++g) {
            const char hex = "0123456789ABCDEF"[g];
            line(std::string("lg") + hex + " " + std::to_string(g == 0 ? 2 : 1));
            line(std::string("lgn") + kWords[static_cast<std::size_t>(g) % kWords.size()] +
                 "グループ");
            for (int l = 0; l < 16; l += 5) {
                line(std::string("ly") + "0123456789ABCDEF"[l] + " " +
                     std::to_string(l == 0 ? 2 : 1));
                line("lyn" + kWords[static_cast<std::size_t>(g + l) % kWords.size()]);
            }
        }
        line("lg0");
        line("ly0");
        line("lc1");
        line("lt1");
        line("lw0");
        line("cn1");
        line("cn\"$ＭＳ ゴシック");
        for (int k = 1; k <= 5; ++k)
            line("hp" + std::to_string(k) + (k == 3 ? "ln" : "") + " " + num(coord()) + " " +
                 num(coord()));
    }

    void attributes() {
        line(std::string("lg") + "0123456789ABCDEF"[rng_.below(16)]);
        line(std::string("ly") + "0123456789ABCDEF"[rng_.below(16)]);
        line("lc" + std::to_string(1 + rng_.below(9)));
        line("lt" + std::to_string(1 + rng_.below(9)));
        line("lw" + std::to_string(rng_.below(3)));
        if (rng_.below(4) == 0) line("cn" + std::to_string(1 + rng_.below(10)));
    }

    std::string words() {
        std::string s =
            kWords[static_cast<std::size_t>(rng_.below(static_cast<int>(kWords.size())))];
        if (rng_.below(2)) s += " " + std::to_string(rng_.below(1000)) + "mm";
        return s;
    }

    // One entity record (or a polyline of several lines); returns how many were made.
    long entity(long room) {
        // Per record, out of 1000: polylines 42 (each 3 to 10 lines, so a third of all lines),
        // free lines 528, circles 80, arcs 70, texts 120, dimensions 50, solids 60, points 30,
        // markers 20.
        const int pick = rng_.below(1000);
        const double x = coord(), y = coord();
        if (pick < 42 && room >= 3) {
            const int segments = static_cast<int>(std::min<long>(room, 3 + rng_.below(8)));
            line("pl");
            double px = x, py = y;
            for (int s = 0; s < segments; ++s) {
                const double nx = px + rng_.uniform(-500.0, 500.0);
                const double ny = py + rng_.uniform(-500.0, 500.0);
                line(num(px) + " " + num(py) + " " + num(nx) + " " + num(ny));
                px = nx;
                py = ny;
            }
            line("#");
            return segments;
        }
        if (pick < 570) {
            line(num(x) + " " + num(y) + " " + num(x + rng_.uniform(-3000, 3000)) + " " +
                 num(y + rng_.uniform(-3000, 3000)));
        } else if (pick < 650) {
            line("ci " + num(x) + " " + num(y) + " " + num(rng_.uniform(10, 2000)));
        } else if (pick < 720) {
            const bool ellipse = rng_.below(4) == 0;
            line("ci " + num(x) + " " + num(y) + " " + num(rng_.uniform(10, 2000)) + " " +
                 num(rng_.uniform(0, 360)) + " " + num(rng_.uniform(0, 360)) + " " +
                 (ellipse ? num(rng_.uniform(0.2, 0.9)) : "1") + " " +
                 (ellipse ? num(rng_.uniform(0, 90)) : "0"));
        } else if (pick < 840) {
            static const char* kinds[] = {"ch", "ch", "ch", "cv", "cr"};
            line(std::string(kinds[rng_.below(5)]) + " " + num(x) + " " + num(y) + " 1 0 \"" +
                 words());
        } else if (pick < 890) {
            const double len = rng_.uniform(500, 8000);
            line("msg");
            line(num(x) + " " + num(y) + " " + num(x + len) + " " + num(y));
            line("cs " + num(x + len / 2) + " " + num(y + 100) + " 1 0 \"" + num(len));
        } else if (pick < 950) {
            if (rng_.below(3) == 0) line("lc10 " + std::to_string(rng_.below(0x1000000)));
            switch (rng_.below(4)) {
                case 0:
                    line("sl " + num(x) + " " + num(y) + " " + num(x + 900) + " " + num(y + 300) +
                         " " + num(x + 200) + " " + num(y + 800));
                    break;
                case 1:
                    line("sl " + num(x) + " " + num(y) + " " + num(x + 900) + " " + num(y) + " " +
                         num(x + 900) + " " + num(y + 600) + " " + num(x) + " " + num(y + 600));
                    break;
                case 2:
                    line("sc " + num(x) + " " + num(y) + " " + num(rng_.uniform(50, 500)) +
                         " 1 0 0 0 0");
                    break;
                default:
                    line("so " + num(x) + " " + num(y) + " " + num(rng_.uniform(300, 600)) +
                         " 1 0 0 0 " + num(rng_.uniform(50, 250)));
                    break;
            }
        } else if (pick < 980) {
            line("pt " + num(x) + " " + num(y));
        } else {
            line("pt " + num(x) + " " + num(y) + " 1 0 " + std::to_string(1 + rng_.below(8)));
        }
        return 1;
    }

    long count_;
    std::string& out_;
    Random rng_;
};

bool toShiftJis(const std::string& utf8, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.resize(utf8.size() * 2 + 16);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: tovrek-bench-generate N OUT [--utf8] [--shape realistic|short-texts|"
        "small-circles]\n";
    bool utf8 = false;
    std::string shape = "realistic";
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--utf8") == 0) {
            utf8 = true;
        } else if (std::strcmp(argv[i], "--shape") == 0 && i + 1 < argc) {
            shape = argv[++i];
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2 ||
        (shape != "realistic" && shape != "short-texts" && shape != "small-circles")) {
        std::cerr << kUsage;
        return 2;
    }
    char* end = nullptr;
    const long count = std::strtol(positional[0], &end, 10);
    if (*end != '\0' || count < 0) {
        std::cerr << "tovrek-bench-generate: N must be a number of entities: " << positional[0]
                  << '\n';
        return 2;
    }

    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 48 + 4096);
    Generator generator(count, text);
    if (shape == "short-texts") {
        generator.shortTexts();
    } else if (shape == "small-circles") {
        generator.smallCircles();
    } else {
        generator.run();
    }

    std::string bytes;
    if (utf8) {
        bytes = "\xEF\xBB\xBF" + text;
    } else if (!toShiftJis(text, bytes)) {
        std::cerr << "tovrek-bench-generate: cannot encode in CP932\n";
        return 1;
    }
    std::FILE* f = std::fopen(positional[1], "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!f || std::fclose(f) != 0 || !written) {
        std::cerr << "tovrek-bench-generate: cannot write " << positional[1] << '\n';
        return 1;
    }
    return 0;
}
