// A small tmpfs mounted for one test, for file systems that are full or read-only. Mounting
// needs root (CI runs as root); elsewhere mounted() is false and why() says so, for a skip
// message. Linux only.
#pragma once

#ifdef __linux__

#include <sys/mount.h>  // mount, umount2
#include <unistd.h>     // geteuid

#include <cerrno>      // errno
#include <cstring>     // std::strerror
#include <filesystem>  // the mount point
#include <string>      // options, messages

namespace testutil {

class ScratchMount {
public:
    // options as for mount -o, such as "size=64k".
    ScratchMount(const std::filesystem::path& where, const std::string& options) : where_(where) {
        std::filesystem::create_directories(where_);
        if (geteuid() != 0) {
            why_ = "mounting a tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Makes the mounted file system read-only, keeping what it holds.
    bool makeReadOnly() {
        return mounted_ &&
               ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testutil

#endif  // __linux__
