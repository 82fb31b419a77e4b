// The user's regional number format: only its decimal separator is needed, for numbers shown
// to a person. The exchange file always uses ".".
#pragma once

namespace jwwgaibu::platform {

// The decimal separator of the user's regional settings, asked afresh on every call; "."
// when the settings cannot be read. On POSIX systems the locale named by the environment
// (LC_ALL, LC_NUMERIC, LANG) is consulted without changing the process's own locale.
char16_t userDecimalSeparator();

}  // namespace jwwgaibu::platform
