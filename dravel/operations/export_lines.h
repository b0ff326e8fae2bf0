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

// The tag of a line: case counts, trailing blanks do not.
inline bool sameTag(std::string_view a, std::string_view b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

}  // namespace zintu::dravel
