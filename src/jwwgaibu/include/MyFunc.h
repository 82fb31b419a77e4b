// MyFunc.h - text, number, file and keyboard helpers shared by the whole system.
//
// TextToInt and TextToDbl define how every number read from the exchange file is parsed;
// IntToText and DblToText define how every number written looks. Positions are 0-based and
// count UTF-16 code units. None of these functions throws or reports an error.
#pragma once

#include <functional>   // std::function for the Escape probe
#include <string>       // std::u16string results
#include <string_view>  // std::u16string_view arguments

// Integer value of the text: leading blanks, an optional sign, then decimal digits or a
// hexadecimal numeral introduced by "$", "x", "X", "0x" or "0X". Anything else, trailing
// blanks included, or a value outside 32 bits gives 0. "$FFFFFFFF" is -1.
int TextToInt(std::u16string_view text);

// Plain signed decimal: "0", "42", "-7".
std::u16string IntToText(int value);

// Real value of the text: leading blanks, an optional sign, digits with an optional "."
// and fraction, an optional exponent. Anything else, or a value beyond the range of a
// double, gives 0. The decimal point is always ".".
double TextToDbl(std::u16string_view text);

// The general number format: 15 significant digits (a sixteenth digit of 5 or more rounds
// up), trailing zeros dropped, fixed notation from 0.0001 up to below 1E15, scientific
// ("1E15", "-2.5E-7") beyond. Always with "." as decimal separator: this is the form the
// host reads.
std::u16string DblToText(double value);

// The same format with another decimal separator, for texts shown to a person.
std::u16string DblToText(double value, char16_t decimalSeparator);

// The user's regional decimal separator (read once), for texts shown to a person.
char16_t UserDecimalSeparator();

// Distance between (x1, y1) and (x2, y2).
double PointDistance(double x1, double y1, double x2, double y2);

// Number of UTF-16 code units.
int TextLength(std::u16string_view text);

// The one-code-unit text at index; empty when index is outside the text.
std::u16string CharAt(std::u16string_view text, int index);

// Position of the first occurrence of sub in text; -1 when absent or either is empty.
int TextPos(std::u16string_view sub, std::u16string_view text);

// The text from index to its end; the whole text for index < 0, empty past the end.
std::u16string TextFrom(std::u16string_view text, int index);

// Up to count code units from index (an index below 0 counts as 0).
std::u16string TextMid(std::u16string_view text, int index, int count);

// The text without half-width blanks, ideographic spaces (U+3000) and control characters.
std::u16string StripSpaces(std::u16string_view text);

// True when the text lies between " " and "~" or between U+FF61 and U+FF9F (compared as a
// whole, by code units): printable ASCII or half-width katakana for one-character texts.
bool IsHalfWidth(std::u16string_view text);

// Kind of the first code unit: 1 high surrogate, 2 low surrogate, 0 anything else.
int SurrogateKind(std::u16string_view text);

// Whether a file (not a folder) of that name exists, following symbolic links.
bool FileExistsSafe(std::u16string_view name);

// Deletes the file; true when it was deleted.
bool DeleteFileSafe(std::u16string_view name);

// Whether the Escape key is held down right now.
bool EscapePressed();

// Replaces the function EscapePressed asks; an empty function restores the platform's own
// probe (the key state on Windows, always false elsewhere). A program that knows the key's
// state some other way installs that, tests install a fake; the Windows program keeps the
// platform's own.
void SetEscapeProbe(std::function<bool()> probe);

// r + 256 * g + 65536 * b, unclamped; red is the low byte.
int RGBValue(int r, int g, int b);
