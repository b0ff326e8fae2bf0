/*
 * Turns a given data directory into an absolute, link-resolved path ending in "/", and creates an
 * empty file whose mode is 0666 less the umask.
 */
#include "platform/table/data_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace zintu::platform {

std::string resolveDataDirectory(std::string_view directory)
{
    namespace fs = std::filesystem;
    std::string given(directory);
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(given), error);
    if (error) absolute = fs::path(given);
    fs::path resolved = fs::weakly_canonical(absolute, error);
    // Fallback: lexical normalizing folds ".." without following links.
    if (error) resolved = absolute.lexically_normal();
    std::string out = resolved.string();
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

bool makeFileAsUmaskAllows(const std::string& path)
{
    // Without O_EXCL, an existing file opens unchanged.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace zintu::platform
