// The platform's own Escape key probe: the asynchronous key state on Windows, false
// elsewhere (without a window system there is no key state; a program that has one may
// install its own probe with SetEscapeProbe).
#pragma once

namespace jwwgaibu::platform {

bool escapeKeyDown();

}  // namespace jwwgaibu::platform
