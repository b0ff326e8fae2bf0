#pragma once
// The comma-and-quote lines of export files, as the import and export use
// them: a line split into its values, and the "~" stand-in for a double
// quote inside a value.
#include <string>
#include <string_view>
#include <vector>

namespace zintu::dravel {

// The values of one line (at most 1020 characters, read as four pieces of
// 255), quotes removed.
std::vector<std::string> SplitExportLine(std::string_view line);

std::string ScrubForExportText(std::string_view value);
std::string ScrubForImportText(std::string_view value);

// A text cut to a width.
inline std::string cut(std::string text, std::size_t width)
{
    if (text.size() > width) text.resize(width);
    return text;
}

inline std::string withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Names of columns and fields: A-Z and a-z alike.
inline bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The tag of a line: case counts, trailing blanks do not.
inline bool sameTag(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

}  // namespace zintu::dravel
