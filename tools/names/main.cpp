// generate_names: writes the checked-in headers of every module's generated
// names, or checks that they are up to date.
//
//   generate_names SOURCE_DIR               writes them into the source tree
//   generate_names --check SOURCE_DIR WORK  writes them under WORK and fails
//                                           when the source tree differs
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "names.h"

namespace fs = std::filesystem;
using zintu::names::emitters;
using zintu::names::GeneratedFile;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Leaves a file that already holds the text alone, so that builds do not
// recompile what did not change.
void writeFile(const fs::path& path, const std::string& text)
{
    if (fs::exists(path) && readFile(path) == text) return;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The headers in a module's folder: all of them are the emitter's.
std::set<std::string> headersIn(const fs::path& root, std::string_view folder)
{
    std::set<std::string> found;
    const fs::path directory = root / folder;
    if (!fs::is_directory(directory)) return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".h") found.insert((fs::path(folder) / entry.path().filename()).string());
    return found;
}

// Writes every module's files under root and removes headers of theirs that
// are no longer generated. Gives the files written.
std::vector<GeneratedFile> writeAll(const fs::path& root)
{
    std::vector<GeneratedFile> all;
    for (const auto& emitter : emitters) {
        std::set<std::string> stale = headersIn(root, emitter.folder);
        for (GeneratedFile& file : emitter.files()) {
            writeFile(root / file.path, file.text);
            stale.erase(file.path);
            all.push_back(std::move(file));
        }
        for (const std::string& path : stale) fs::remove(root / path);
    }
    return all;
}

int check(const fs::path& source, const fs::path& work)
{
    fs::remove_all(work);
    const std::vector<GeneratedFile> files = writeAll(work);
    int problems = 0;
    std::set<std::string> expected;
    for (const GeneratedFile& file : files) {
        expected.insert(file.path);
        const fs::path checkedIn = source / file.path;
        if (!fs::exists(checkedIn)) {
            std::cerr << "missing: " << file.path << "\n";
            ++problems;
        } else if (readFile(checkedIn) != file.text) {
            std::cerr << "out of date: " << file.path << " (compare with " << (work / file.path).string() << ")\n";
            ++problems;
        }
    }
    for (const auto& emitter : emitters)
        for (const std::string& path : headersIn(source, emitter.folder))
            if (!expected.count(path)) {
                std::cerr << "no longer generated: " << path << "\n";
                ++problems;
            }
    if (problems > 0) {
        std::cerr << "The generated headers differ from what tools/names writes. Regenerate them with\n"
                     "    cmake --build <build directory> --target regenerate_names\n"
                     "and commit the result.\n";
        return 1;
    }
    std::cout << files.size() << " generated headers are up to date\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 3 && args[0] == "--check") return check(args[1], args[2]);
        if (args.size() == 1 && args[0] != "--check") {
            const std::vector<GeneratedFile> files = writeAll(args[0]);
            std::cout << "wrote " << files.size() << " generated headers\n";
            return 0;
        }
        std::cerr << "usage: generate_names SOURCE_DIR\n"
                     "       generate_names --check SOURCE_DIR WORK_DIR\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "generate_names: " << error.what() << "\n";
        return 1;
    }
}
