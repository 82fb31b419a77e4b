// The platform's own Escape key probe: the asynchronous key state on Windows; POSIX systems
// have no key state without a window system, so the answer there is false.

#include "platform/escape_key.h"

#ifdef _WIN32
#include <windows.h>  // GetAsyncKeyState, VK_ESCAPE
#endif

namespace jwwgaibu::platform {

bool escapeKeyDown() {
#ifdef _WIN32
    // The high bit: held down now (an earlier, released press does not count).
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
#else
    return false;
#endif
}

}  // namespace jwwgaibu::platform
