// The lines a caller means the host to read, worked out apart from the file writer: every
// queued entry is a line of its own, except that the text of a text or dimension command goes
// on the line of the command entry queued just before it. Where those commands sit is learnt
// from the calls that queued them, never from the form of the entries, so a check built on it
// sees the writer join what it must not (a comment or font name ending in a double quote) or
// split what belongs together.
#pragma once

#include <algorithm>    // std::min
#include <cstddef>      // std::size_t
#include <string>       // entries and lines
#include <string_view>  // operation names
#include <utility>      // std::pair
#include <vector>       // positions, lines

#include "JwwGaibu.h"

namespace tovrek::fuzz {

class MeantLines {
public:
    // Call before each call of the caller's.
    void before(const TJGdata& d) { start_ = entries(d); }

    // After a text (head at offset 0) or a dimension (head at offset 2): when the command
    // queued its entries, its head and text share a line.
    void afterText(const TJGdata& d, std::size_t headOffset) {
        if (entries(d) > start_) heads_.push_back(start_ + headOffset);
    }

    // After S_EntAll or S_EntAllp. When the Escape key stopped it, the buffer was emptied and
    // only single lines follow. Otherwise every stored text and dimension that its command
    // queues (tried on scratch data) shares a line with its head, found in order among the
    // entries the call added.
    void afterReemission(const TJGdata& d, bool stopped) {
        if (stopped) {
            heads_.clear();
            return;
        }
        std::size_t at = start_;
        const std::size_t end = entries(d);
        for (const auto& [head, text] : reemittedTexts(d)) {
            while (at + 1 < end && !(d.t_Mem[at] == head && d.t_Mem[at + 1] == text)) ++at;
            if (at + 1 >= end) return;  // not queued as meant: the line count will tell
            heads_.push_back(at);
            at += 2;
        }
    }

    // After the operation named, whatever it was; stopped tells whether the Escape key
    // stopped a re-emission.
    void afterCall(const TJGdata& d, std::string_view name, bool stopped) {
        if (name == "S_Text") afterText(d, 0);
        if (name == "S_Dim") afterText(d, 2);
        if (name == "S_EntAll" || name == "S_EntAllp") afterReemission(d, stopped);
        if (name == "StopJwwGaibu") afterReemission(d, true);  // the queue is emptied
    }

    // The lines of the saved file before the writer cleans them: "hq" when nothing is queued.
    std::vector<std::u16string> lines(const TJGdata& d) const {
        const std::size_t n = entries(d);
        if (n == 0) return {u"hq"};
        std::vector<std::u16string> out;
        std::size_t next = 0;
        for (std::size_t j = 0; j < n; ++j) {
            while (next < heads_.size() && heads_[next] < j) ++next;
            std::u16string line = d.t_Mem[j];
            if (next < heads_.size() && heads_[next] == j && j + 1 < n) line += d.t_Mem[++j];
            out.push_back(std::move(line));
        }
        return out;
    }

private:
    static std::size_t entries(const TJGdata& d) {
        return d.t_MemN > 0 ? std::min(static_cast<std::size_t>(d.t_MemN), d.t_Mem.size()) : 0;
    }

    // The head and text of every stored text and dimension whose command queues them, in
    // the order of the index.
    static std::vector<std::pair<std::u16string, std::u16string>> reemittedTexts(const TJGdata& d) {
        std::vector<std::pair<std::u16string, std::u16string>> texts;
        TJGdata scratch;
        const auto keep = [&] {
            if (scratch.t_MemN >= 2) {
                texts.emplace_back(scratch.t_Mem[static_cast<std::size_t>(scratch.t_MemN) - 2],
                                   scratch.t_Mem[static_cast<std::size_t>(scratch.t_MemN) - 1]);
            }
            scratch.StopJwwGaibu();
        };
        const std::size_t n = d.EntN > 0 ? std::min<std::size_t>(d.EntN, d.EntNo.size()) : 0;
        for (std::size_t k = 0; k < n; ++k) {
            const TJwwEntNo e = d.EntNo[k];
            const auto i = static_cast<std::size_t>(e.no);
            if (e.yn == 4 && e.no >= 0 && e.no < d.EntTextN && i < d.EntText.size()) {
                const TJwwEntText& t = d.EntText[i];
                scratch.S_Text(t.no, t.x1, t.y1, t.x2, t.y2, t.st);
                keep();
            } else if (e.yn == 7 && e.no >= 0 && e.no < d.EntDimN && i < d.EntDim.size()) {
                const TJwwEntDim& m = d.EntDim[i];
                scratch.S_Dim(m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2, m.txt.x1, m.txt.y1, m.txt.x2,
                              m.txt.y2, m.txt.st);
                keep();
            }
        }
        return texts;
    }

    std::size_t start_ = 0;
    std::vector<std::size_t> heads_;  // entry positions whose next entry joins their line
};

}  // namespace tovrek::fuzz
