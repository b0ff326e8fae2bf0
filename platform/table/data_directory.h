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

}  // namespace zintu::platform
