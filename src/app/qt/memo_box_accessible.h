// memo_box_accessible.h - the memo box as screen readers see it: an editable multi-line
// text whose characters, caret and selection they can read, as they could in the toolkit's
// own text box.
#pragma once

#include <memory>  // the event made

class QtMemoBox;
class QAccessibleTextCursorEvent;
namespace tovrek {
struct MemoChange;
}

// Makes the accessibility of every QtMemoBox ours (once; later calls do nothing).
void installMemoBoxAccessibility();

// Tells a screen reader that the caret moved (nothing when none listens); it reads the text
// around the caret through the box's text interface.
void announceCaret(QtMemoBox* box);

// Tells a screen reader what an edit removed and inserted (nothing when none listens). It
// costs the edit's texts and the lines before it, never the text as a whole.
void announceTextChange(QtMemoBox* box, const tovrek::MemoChange& change);

// The event that tells it, in the offsets of the box's text interface: an insertion, a
// removal, or both at once.
std::unique_ptr<QAccessibleTextCursorEvent> textChangeEvent(QtMemoBox* box,
                                                            const tovrek::MemoChange& change);
