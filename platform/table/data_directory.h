#pragma once
// The one way a data directory given by a person becomes the path that
// every file and the database are found through.
#include <string>
#include <string_view>

namespace zintu::platform {

// Absolute, with symbolic links and ".." resolved as the file system does
// (a ".." after a link leads out of the link's target, not back to where the
// link lies), ending with "/". Parts that do not exist yet are kept as given.
std::string resolveDataDirectory(std::string_view directory);

// Makes the file, empty, when it is missing, with every mode the umask
// allows (0666 less the umask); an existing file is left as it is. False
// when it could not be made (the caller's own open then says why).
bool makeFileAsUmaskAllows(const std::string& path);

}  // namespace zintu::platform
