// A small checker of XML well-formedness, for the pictures tovrek-cli writes: one root
// element after an optional declaration, tags properly nested and closed, attributes quoted
// and unique per element, only the predefined entity references and character references,
// valid UTF-8 holding only characters XML allows. Enough to tell whether any XML reader
// takes the file; it checks no schema.
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // code points
#include <set>          // the attribute names of one element
#include <string>       // fault messages
#include <string_view>  // the document
#include <vector>       // open elements

namespace tovrek::fuzz {

// Checks one document with a cursor, i_, that only moves forward. Each parsing method consumes
// what it accepts and returns true, or returns false and leaves the message to report in fault_.
// fault() drives them: prolog, then one root element, then the trailing blanks and comments. The
// cursor is never reset, so an object serves for a single call of fault().
class XmlChecker {
public:
    explicit XmlChecker(std::string_view xml) : s_(xml) {}

    // Empty when the document is well-formed, else what is wrong and where.
    std::string fault() {
        if (s_.substr(0, 5) == "<?xml" && !skipPast("?>")) return at("unterminated declaration");
        if (!misc()) return fault_;
        if (i_ >= s_.size() || s_[i_] != '<') return at("no root element");
        std::vector<std::string> open;
        // The body must run once before the test, because the stack is empty until the root's
        // start tag pushes its name. A root such as "<a/>" pushes nothing and ends the loop after
        // one step.
        do {
            if (!markupOrText(open)) return fault_;
        } while (!open.empty());
        if (!misc()) return fault_;
        if (i_ != s_.size()) return at("content after the root element");
        return {};
    }

private:
    // Leaves out the surrogates D800 to DFFF, FFFE and FFFF, and the control characters other than
    // tab, LF and CR, so NUL is refused too.
    static bool allowed(std::uint32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }
    // Works on bytes: each byte of a multi-byte character is 0x80 or above, so a non-ASCII name is
    // taken whole.
    static bool nameStart(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               c >= 0x80;
    }
    static bool nameChar(unsigned char c) {
        return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    std::string at(const char* what) {
        fault_ = std::string(what) + " at byte " + std::to_string(i_);
        return fault_;
    }
    // Returns false so that callers can write "return fail(...)". A later call replaces the
    // message of an earlier one.
    bool fail(const char* what) {
        at(what);
        return false;
    }

    // One character of strict UTF-8 that XML allows.
    bool character() {
        // The caller must have checked that i_ is inside the text.
        const auto b = static_cast<unsigned char>(s_[i_]);
        // Continuation bytes 80 to BF cannot lead, C0 and C1 could only start overlong forms, and
        // F5 up would pass 10FFFF: all get length 0.
        std::size_t length = b < 0x80                ? 1
                             : b >= 0xC2 && b < 0xE0 ? 2
                             : b >= 0xE0 && b < 0xF0 ? 3
                             : b >= 0xF0 && b < 0xF5 ? 4
                                                     : 0;
        if (length == 0 || i_ + length > s_.size()) return fail("invalid UTF-8");
        // The shift keeps only the payload bits of the lead byte. E2 82 AC: E2 & 0x0F is 2, then 2
        // << 6 | 2 is 0x82, then 0x82 << 6 | 0x2C is 0x20AC.
        std::uint32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(s_[i_ + k]);
            if ((t & 0xC0) != 0x80) return fail("invalid UTF-8");
            c = (c << 6) | (t & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. E0 80 80 decodes to 0,
        // below 0x800, and is refused.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length]) return fail("overlong UTF-8");
        // Also catches encoded surrogates (ED A0 80 is D800) and values above 10FFFF (F4 90 80 80
        // is 110000).
        if (!allowed(c)) return fail("a character XML forbids");
        i_ += length;
        return true;
    }

    // Moves past the next occurrence of end, checking every character before it. When end is
    // missing it sets no message, so callers supply one.
    bool skipPast(std::string_view end) {
        const std::size_t found = s_.find(end, i_);
        if (found == std::string_view::npos) return false;
        while (i_ < found)
            if (!character()) return false;
        i_ = found + end.size();
        return true;
    }

    void spaces() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    // Blanks, comments and processing instructions outside the root element.
    bool misc() {
        for (;;) {
            spaces();
            if (s_.substr(i_, 4) == "<!--") {
                // Steps over the opening first, so that the dashes of "<!-->" cannot also serve as
                // the closing ones.
                i_ += 4;
                if (!skipPast("-->")) return fail("unterminated comment");
            } else if (s_.substr(i_, 2) == "<?") {
                if (!skipPast("?>")) return fail("unterminated processing instruction");
            } else {
                return true;
            }
        }
    }

    bool name(std::string& out) {
        if (i_ >= s_.size() || !nameStart(static_cast<unsigned char>(s_[i_])))
            return fail("a name expected");
        const std::size_t start = i_;
        while (i_ < s_.size() && nameChar(static_cast<unsigned char>(s_[i_]))) ++i_;
        out.assign(s_.substr(start, i_ - start));
        return true;
    }

    // "&amp;" and its kin, "&#65;" and "&#x41;" of an allowed character.
    bool reference() {
        const std::size_t semicolon = s_.find(';', i_);
        // The longest code point, "&#x10FFFF;", has its semicolon at offset 9, so 12 leaves room
        // for a few leading zeros.
        if (semicolon == std::string_view::npos || semicolon - i_ > 12)
            return fail("an unterminated reference");
        const std::string_view ref = s_.substr(i_ + 1, semicolon - i_ - 1);
        if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") {
            i_ = semicolon + 1;
            return true;
        }
        if (ref.size() < 2 || ref[0] != '#') return fail("an unknown entity");
        const bool hex = ref[1] == 'x';
        std::uint32_t c = 0;
        for (std::size_t k = hex ? 2 : 1; k < ref.size(); ++k) {
            const char d = ref[k];
            const int v = d >= '0' && d <= '9'          ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                        : -1;
            // Testing c before it is multiplied keeps it within 32 bits: at most 0x10FFFF * 16 +
            // 15. "&#x41;" gives 4, then 4 * 16 + 1 = 65.
            if (v < 0 || c > 0x10FFFF) return fail("a bad character reference");
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
        }
        // The size test refuses "&#x;", which has no digits; allowed() refuses "&#0;" and a value
        // that went out of range at the last digit.
        if (ref.size() == (hex ? 2u : 1u) || !allowed(c)) return fail("a bad character reference");
        i_ = semicolon + 1;
        return true;
    }

    // Pushes the element's name on open unless the tag closes itself, so open holds exactly the
    // elements still waiting for an end tag.
    bool startTag(std::vector<std::string>& open) {
        ++i_;  // '<'
        std::string element;
        if (!name(element)) return false;
        std::set<std::string> seen;
        for (;;) {
            const std::size_t before = i_;
            spaces();
            if (i_ >= s_.size()) return fail("an unterminated tag");
            if (s_.substr(i_, 2) == "/>") {
                i_ += 2;
                return true;
            }
            if (s_[i_] == '>') {
                ++i_;
                open.push_back(element);
                return true;
            }
            // Tested after both tag ends, which need no blank before them; <a b="1"c="2"> stops
            // here at c.
            if (i_ == before) return fail("no blank before an attribute");
            std::string attribute;
            if (!name(attribute)) return false;
            if (!seen.insert(attribute).second) return fail("a repeated attribute");
            spaces();
            if (i_ >= s_.size() || s_[i_] != '=') return fail("'=' expected");
            ++i_;
            spaces();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\''))
                return fail("a quote expected");
            const char quote = s_[i_++];
            while (i_ < s_.size() && s_[i_] != quote) {
                if (s_[i_] == '<') return fail("'<' in an attribute");
                if (!(s_[i_] == '&' ? reference() : character())) return false;
            }
            if (i_ >= s_.size()) return fail("an unterminated attribute");
            ++i_;
        }
    }

    // Takes one step inside the root: a character, a reference, a comment or a tag. Running out of
    // text here means an element is still open.
    bool markupOrText(std::vector<std::string>& open) {
        if (i_ >= s_.size()) return fail("an element is not closed");
        if (s_[i_] == '&') return reference();
        if (s_[i_] != '<') {
            if (s_.substr(i_, 3) == "]]>") return fail("']]>' in text");
            return character();
        }
        if (s_.substr(i_, 4) == "<!--") {
            i_ += 4;
            return skipPast("-->") || fail("unterminated comment");
        }
        if (s_.substr(i_, 2) == "</") {
            i_ += 2;
            std::string element;
            if (!name(element)) return false;
            spaces();
            if (i_ >= s_.size() || s_[i_] != '>') return fail("'>' expected");
            ++i_;
            // The emptiness test must come first, since back() needs an element; it matters when
            // the document starts with an end tag.
            if (open.empty() || open.back() != element) return fail("a mismatched end tag");
            open.pop_back();
            return true;
        }
        return startTag(open);
    }

    std::string_view s_;
    // Never passes s_.size(), which the substr calls rely on: substr throws for a start beyond the
    // end.
    std::size_t i_ = 0;
    std::string fault_;
};

inline std::string xmlFault(std::string_view xml) {
    return XmlChecker(xml).fault();
}

}  // namespace tovrek::fuzz
