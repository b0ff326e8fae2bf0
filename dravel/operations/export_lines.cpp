/*
 * Splits an export line into its values by handing up to four 255-character pieces to pelk's line
 * parser and collecting the ring's members, and forwards quote scrubbing to pelk.
 */
#include "dravel/operations/export_lines.h"

#include "pelk/csv_line.h"
#include "pelk/rings.h"

namespace zintu::dravel {

namespace {

constexpr std::size_t piece = 255;

// Piece n of the line, empty past its end: a 600-character line gives 0–254, 255–509, 510–599,
// then empty.
std::string_view pieceOf(std::string_view line, std::size_t n)
{
    const std::size_t start = n * piece;
    return start < line.size() ? line.substr(start, piece) : std::string_view();
}

}  // namespace

std::vector<std::string> SplitExportLine(std::string_view line)
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    pelk::ParseBigLine(pieceOf(line, 0), pieceOf(line, 1), pieceOf(line, 2), pieceOf(line, 3), ring);
    std::vector<std::string> values;
    for (const auto& member : pelk::members(ring.anchor())) values.push_back(member.payload.str());
    return values;
}

std::string ScrubForExportText(std::string_view value) { return pelk::ScrubForExport(value); }

std::string ScrubForImportText(std::string_view value) { return pelk::ScrubForImport(value); }

}  // namespace zintu::dravel
