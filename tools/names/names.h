#pragma once
// The name generator's framework: each module that has functions per table
// or per view writes them as readable headers, so that every such name can be
// found by a plain text search of the source. A module's emitter gives the
// files of its own folder; one driver (main.cpp) writes them all, or checks
// that the checked-in ones are up to date.
//
// To add a module: write tools/names/<module>.cpp with a function that
// returns its files, declare it below, add one line to `emitters`, and add
// the source to tools/CMakeLists.txt.
#include <string>
#include <string_view>
#include <vector>

namespace zintu::names {

// One generated file: its path from the source root, and its whole text.
struct GeneratedFile {
    std::string path;
    std::string text;
};

// A module's emitter: the folder it owns (every header there is its own) and
// the files it writes into it.
struct Emitter {
    std::string_view folder;
    std::vector<GeneratedFile> (*files)();
};

std::vector<GeneratedFile> storageFiles();
std::vector<GeneratedFile> operationsFiles();

inline const Emitter emitters[] = {
    {"zintu/storage/generated", storageFiles},
    {"zintu/operations/generated", operationsFiles},
};

// The text of one generated header, written top to bottom.
class Header {
public:
    // about: what the header holds, a few lines of comment after the notice
    // that it is generated.
    explicit Header(std::string_view about);

    void include(std::string_view path);
    void beginNamespace(std::string_view name);
    void endNamespace();
    void line(std::string_view text = {});
    // A comment, one "// " line per line of text.
    void comment(std::string_view text);
    // A function written out in full: "head(parameters)" followed by a body
    // of one statement; on one line when it fits, else the parameters wrap
    // under the first and the body goes on its own lines.
    // qualifiers ("noexcept") follow the parameters.
    void function(std::string_view head, std::string_view parameters, std::string_view statement,
                  std::string_view qualifiers = {});

    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::vector<std::string> namespaces_;
};

// "Foo" in "Some {Node} text" for the placeholder "{Node}": every occurrence.
std::string replaceAll(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace zintu::names
