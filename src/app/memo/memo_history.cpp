// Undo and redo for the memo: every edit as a replacement of the selection.

#include "memo_history.h"

#include <utility>  // std::move

namespace tovrek {

namespace {

constexpr std::u16string_view kLineEnd = u"\n";

// The text with CR LF and lone CR as "\n", as the text keeps it.
std::u16string withNewlines(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t end = lineEndAt(text, i); end > 0) {
            i += end - 1;
            out += u'\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isOneTypedCharacter(std::u16string_view text) {
    const bool pair = text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00;
    return (text.size() == 1 || pair) && text != kLineEnd && text != u"\r";
}

}  // namespace

void MemoHistory::insert(std::u16string_view text) {
    replaceSelection(text);
}

// An erase without a selection first selects the character it erases, so that every edit
// is a replacement of the selection.
void MemoHistory::eraseBackward() {
    if (!text_.hasSelection()) text_.move(MemoText::Move::Left, /*extend=*/true);
    replaceSelection({});
}

void MemoHistory::eraseForward() {
    if (!text_.hasSelection()) text_.move(MemoText::Move::Right, /*extend=*/true);
    replaceSelection({});
}

void MemoHistory::eraseSelection() {
    replaceSelection({});
}

void MemoHistory::replaceSelection(std::u16string_view text) {
    if (text.empty() && !text_.hasSelection()) return;
    Step step;
    const auto [start, end] = text_.selection();
    step.from = start;
    step.removedEnd = end;
    step.removed = text_.selectedText(kLineEnd);
    step.inserted = withNewlines(text);
    replace(start, end, step.removed, step.inserted);
    step.insertedEnd = text_.caret();
    step.typed = step.removed.empty() && isOneTypedCharacter(step.inserted);
    record(std::move(step));
}

void MemoHistory::record(Step step) {
    steps_.resize(done_);  // a new edit forgets what was undone
    if (step.typed && !steps_.empty()) {
        Step& last = steps_.back();
        if (last.typed && last.insertedEnd == step.from) {
            last.inserted += step.inserted;
            last.insertedEnd = step.insertedEnd;
            return;
        }
    }
    steps_.push_back(std::move(step));
    if (steps_.size() > kMostSteps) steps_.erase(steps_.begin());
    done_ = steps_.size();
}

void MemoHistory::undo() {
    if (!canUndo()) return;
    const Step& step = steps_[--done_];
    replace(step.from, step.insertedEnd, step.inserted, step.removed);
}

void MemoHistory::redo() {
    if (!canRedo()) return;
    const Step& step = steps_[done_++];
    replace(step.from, step.removedEnd, step.removed, step.inserted);
}

void MemoHistory::replace(MemoPosition from, MemoPosition to, std::u16string_view removed,
                          std::u16string_view inserted) {
    text_.select(from, to);
    if (inserted.empty()) {
        text_.eraseSelection();
    } else {
        text_.insert(inserted);
    }
    if (listener_) listener_(MemoChange{from, removed, inserted});
}

void MemoHistory::clear() {
    steps_.clear();
    done_ = 0;
}

}  // namespace tovrek
