// memo_box_accessible.h - the memo box as screen readers see it: an editable multi-line
// text whose characters, caret and selection they can read, as they could in the toolkit's
// own text box.
#pragma once

class MemoBox;

// Makes the accessibility of every MemoBox ours (once; later calls do nothing).
void installMemoBoxAccessibility();

// Tells a screen reader that the caret moved (nothing when none listens); it reads the text
// around the caret through the box's text interface.
void announceCaret(MemoBox* box);
