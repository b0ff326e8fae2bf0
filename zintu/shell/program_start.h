#pragma once
// What the start of the main program checks before any window opens: the
// data directory holds zintu.db with every table. The main program never
// makes either; the maintenance program does.
#include <string>

namespace zintu::storage {
class Storage;
}

namespace zintu::shell {

// Empty when the main data directory is ready; else the text of the box
// that names the directory and says how to make its tables.
std::string DataDirectoryProblem(storage::Storage& storage);

}  // namespace zintu::shell
