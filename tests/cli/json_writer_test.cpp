// The streaming JSON writer of the dump against nlohmann::json writing the same document
// whole: random documents, indented and compact, byte for byte.

#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using tovrek::cli::JsonWriter;

class RandomDocument {
public:
    explicit RandomDocument(unsigned seed) : random_(seed) {}

    Json value(int depth) {
        switch (pick(depth < 24 ? 8 : 6)) {
            case 0:
                return pick(2) == 1;
            case 1:
                return static_cast<int>(random_());
            case 2:
                return number();
            case 3:
            case 4:
            case 5:
                return text();
            case 6: {
                Json array = Json::array();
                for (int n = pick(5); n > 0; --n) array.push_back(value(depth + 1));
                return array;
            }
            default: {
                Json object = Json::object();
                for (int n = pick(5); n > 0; --n) object[name(pick(1000))] = value(depth + 1);
                return object;
            }
        }
    }

    // A key; appended rather than joined with +, which GCC 12 warns about wrongly.
    static std::string name(int n) {
        std::string key = "k";
        key += std::to_string(n);
        return key;
    }

    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

private:
    // Numbers as the exchange file has them, and every other kind of double.
    double number() {
        switch (pick(4)) {
            case 0:
                return static_cast<double>(static_cast<int>(random_() % 2000000) - 1000000) / 1e4;
            case 1:
                return std::ldexp(static_cast<double>(random_()), pick(200) - 100);
            case 2:
                return pick(2) ? -0.0 : 0.0;
            default: {
                double v;
                const std::uint64_t bits = (std::uint64_t{random_()} << 32) | random_();
                std::memcpy(&v, &bits, sizeof v);
                return std::isfinite(v) ? v : 1.5;
            }
        }
    }

    // UTF-8 with characters that need escapes: quotes, backslashes, controls, CJK.
    std::string text() {
        static const char* const kPieces[] = {"a",        "xy",   "\"",   "\\", "\n",
                                              "\t",       "\x01", "\x1f", "/",  "\xE5\x9B\xB3",
                                              "\xC3\xA9", " ",    "\x7f"};
        std::string s;
        for (int n = pick(8); n > 0; --n) s += kPieces[pick(std::size(kPieces))];
        return s;
    }

    std::mt19937 random_;
};

// Writes the document through the writer, some parts whole and the rest piece by piece.
void write(JsonWriter& w, const Json& j, RandomDocument& random) {
    if ((j.is_object() || j.is_array()) && random.pick(6) == 0) return w.whole(j);
    if (j.is_object()) {
        w.beginObject();
        for (const auto& [key, value] : j.items()) {
            w.key(key);
            write(w, value, random);
        }
        return w.endObject();
    }
    if (j.is_array()) {
        w.beginArray();
        for (const Json& value : j) write(w, value, random);
        return w.endArray();
    }
    if (j.is_boolean()) return w.value(j.get<bool>());
    if (j.is_number_integer()) return w.value(j.get<int>());
    if (j.is_number_float()) return w.value(j.get<double>());
    w.value(j.get<std::string>());
}

// A sink that keeps all it is handed in out.
std::function<bool(std::string_view)> into(std::string& out) {
    return [&out](std::string_view piece) {
        out += piece;
        return true;
    };
}

std::string written(const Json& j, bool compact, RandomDocument& random) {
    std::string out;
    JsonWriter w(into(out), compact);
    write(w, j, random);
    EXPECT_TRUE(w.finish());
    return out;
}

TEST(JsonWriter, WritesWhatNlohmannWritesForRandomDocuments) {
    RandomDocument random(13);
    for (int round = 0; round < 400; ++round) {
        Json j = Json::object();
        for (int n = 1 + random.pick(4); n > 0; --n) j[RandomDocument::name(n)] = random.value(0);
        for (const bool compact : {false, true}) {
            const std::string expected = j.dump(compact ? -1 : 2) + "\n";
            ASSERT_EQ(written(j, compact, random), expected)
                << round << (compact ? " compact" : "");
        }
    }
}

// Documents and strings larger than the writer's chunk, deep nesting, refused pieces and
// numbers JSON cannot hold.
TEST(JsonWriter, LargeDocumentsAndARefusingSink) {
    RandomDocument random(5);
    Json big = Json::array();
    big.push_back(std::string(3u << 20, 'x'));
    for (int k = 0; k < 100000; ++k) big.push_back(k * 0.25);
    big.push_back(Json::array({Json::object(), Json::array(), std::string(100, '"')}));
    Json deep = 1.5;  // deeper than the indentation the writer copies whole
    for (int level = 0; level < 40; ++level)
        deep = level % 2 ? Json::array({deep, level}) : Json{{"level", level}, {"in", deep}};
    big.push_back(deep);
    EXPECT_EQ(written(big, false, random), big.dump(2) + "\n");
    EXPECT_EQ(written(big, true, random), big.dump() + "\n");

    int offered = 0;
    JsonWriter w(
        [&offered](std::string_view) {
            ++offered;
            return false;
        },
        true);
    write(w, big, random);
    EXPECT_FALSE(w.ok());
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(offered, 1);  // nothing more after the first refusal

    std::string out;
    JsonWriter w2(into(out), true);
    w2.beginArray();
    w2.value(std::numeric_limits<double>::quiet_NaN());
    w2.value(-std::numeric_limits<double>::infinity());
    w2.endArray();
    w2.finish();
    EXPECT_EQ(out, "[null,null]\n");
}

}  // namespace
