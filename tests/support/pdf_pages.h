#pragma once
// A written PDF file read back by poppler's tools: its page count as pdfinfo
// gives it, and the text of each page as pdftotext reads it.
#include <string>
#include <vector>

#include "command_output.h"

namespace zintu::testing {

// -1 when pdfinfo does not read the file as a PDF.
inline int pdfPageCount(const std::string& path)
{
    const std::string info = commandOutput("pdfinfo '" + path + "' 2>/dev/null");
    const std::string::size_type at = info.find("\nPages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 7));
}

// One text per page, in order (a form feed ends each page).
inline std::vector<std::string> pdfPageTexts(const std::string& path)
{
    const std::string text = commandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
    std::vector<std::string> pages;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

}  // namespace zintu::testing
