// memo_history.h - undo and redo for the memo's edits, shared by the front ends.
//
// A text box undoes what the user typed, cut, pasted or erased. Every edit through the
// history is recorded as the text it replaced and the text put in its place, so that undo
// and redo cost the texts of the edit alone, however long the lines are. Characters typed
// one after another are undone together, as in the system's text boxes.
#pragma once

#include <cstddef>      // std::size_t
#include <functional>   // the change listener
#include <string>       // the texts of an edit
#include <string_view>  // text passed in
#include <utility>      // std::move
#include <vector>       // the steps

#include "memo_text.h"  // MemoText, MemoPosition

namespace tovrek {

// One change of the text: at `from`, `removed` gave way to `inserted` (both with "\n"
// between lines; either may be empty). The views last for the listener's call only.
struct MemoChange {
    MemoPosition from;
    std::u16string_view removed;
    std::u16string_view inserted;
};

class MemoHistory {
public:
    // The history edits this text; every edit of it must go through the history (or be
    // followed by clear()), since the steps keep positions in it.
    explicit MemoHistory(MemoText& text) : text_(text) {}

    // As MemoText's edits of the same names, recorded.
    void insert(std::u16string_view text);
    void eraseBackward();
    void eraseForward();
    void eraseSelection();

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Puts back what the last edit replaced (the caret after it) / does it again.
    void undo();
    void redo();
    // Forgets every step (the text was replaced as a whole).
    void clear();

    // Called after every change an edit, undo or redo makes (for screen readers).
    using ChangeListener = std::function<void(const MemoChange&)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

    static constexpr std::size_t kMostSteps = 100;

private:
    struct Step {
        MemoPosition from;         // where the edit began
        std::u16string removed;    // what it replaced, lines joined by "\n"
        std::u16string inserted;   // what it put there
        MemoPosition removedEnd;   // the end of `removed` when it stands in the text
        MemoPosition insertedEnd;  // the end of `inserted` when it stands in the text
        bool typed = false;        // a character typed: the next one may join it
    };
    void replaceSelection(std::u16string_view text);
    // Puts inserted in place of [from, to), which holds removed; the caret ends after it.
    void replace(MemoPosition from, MemoPosition to, std::u16string_view removed,
                 std::u16string_view inserted);
    void record(Step step);

    MemoText& text_;
    std::vector<Step> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
    ChangeListener listener_;
};

}  // namespace tovrek
