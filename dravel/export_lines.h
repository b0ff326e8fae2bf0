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

}  // namespace zintu::dravel
