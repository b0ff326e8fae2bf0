#pragma once
// A full disk for the length of a scope: no file of the process may grow
// past the given size, and a write that would gives an error (EFBIG) rather
// than the signal that would end the process. Everything is put back when
// the scope ends.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace zintu::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previousAction_);
        getrlimit(RLIMIT_FSIZE, &previousLimit_);
        const rlimit full{static_cast<rlim_t>(bytes), previousLimit_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previousLimit_);
        sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction previousAction_ {};
    rlimit previousLimit_{};
};

}  // namespace zintu::testing
