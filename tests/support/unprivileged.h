// Runs a piece of a test with the file permissions a player has, also when the tests run as root
// (as CI does), where every permission check would pass.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace zorvant::test_support {

// The user and group "nobody" of Debian.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// Runs work in a forked child and returns the text it returned (or the what() of what it threw).
// Under root the child first hands the tree under owned_root to nobody and becomes nobody, so the
// operating system applies the permission bits to it as to that tree's owner. Throws when the
// child could not be made or did not end normally.
inline std::string AsUnprivilegedOwner(const std::string& owned_root, const std::function<std::string()>& work) {
    if (::geteuid() == 0) {
        namespace fs = std::filesystem;
        if (::lchown(owned_root.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
            throw std::runtime_error("cannot hand " + owned_root + " to nobody");
        for (const auto& entry : fs::recursive_directory_iterator(owned_root)) {
            if (::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
                throw std::runtime_error("cannot hand " + entry.path().string() + " to nobody");
        }
    }
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("no pipe for the unprivileged child");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork the unprivileged child");
    if (child == 0) {
        ::close(channel[0]);
        std::string text;
        int status = 0;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
                                 ::setuid(kUnprivilegedUser) != 0 || ::geteuid() == 0)) {
            text = "the child could not give up root";
            status = 2;
        } else {
            try {
                text = work();
            } catch (const std::exception& error) {
                text = error.what();
            }
        }
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::write(channel[1], text.data() + sent, text.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(status);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the unprivileged child failed: " + text);
    return text;
}

}  // namespace zorvant::test_support
