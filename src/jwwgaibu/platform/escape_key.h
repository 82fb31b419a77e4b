// The platform's own Escape key probe: the asynchronous key state on Windows, false
// elsewhere (front ends install their own with SetEscapeProbe).
#pragma once

namespace jwwgaibu::platform {

bool escapeKeyDown();

}  // namespace jwwgaibu::platform
