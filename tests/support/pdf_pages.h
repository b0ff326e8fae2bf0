#pragma once
// A written PDF file read back by poppler's tools: its page count as pdfinfo
// gives it, the text of each page as pdftotext reads it, and the words of a
// page with their places.
#include <regex>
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

struct PdfWord {
    double xMin;  // points from the page's left edge
    double yMin;  // points from its top edge
    double xMax;
    std::string text;
};

// The words of page `page` (from 1), in pdftotext's reading order.
inline std::vector<PdfWord> pdfWords(const std::string& path, int page = 1)
{
    const std::string number = std::to_string(page);
    const std::string html =
        commandOutput("pdftotext -bbox -f " + number + " -l " + number + " '" + path + "' - 2>/dev/null");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    return words;
}

}  // namespace zintu::testing
