#pragma once
// The comma-and-quote line format of export and interchange files: one
// record a line, text fields in double quotes, number fields bare. Quoted
// values never hold a double quote: writers turn it into "~" and readers
// turn "~" back.
#include <string>
#include <string_view>

#include "pelk/rings.h"

namespace pelk {

std::string ScrubForExport(std::string_view s);
std::string ScrubForImport(std::string_view s);
std::string DressForExport(std::string_view s);

// Appends one member per field of the line piece1 + piece2 + piece3 + piece4
// (each piece cut to 255) to the ring; the caller empties the ring between
// lines. An empty piece1 is an empty line.
void ParseBigLine(std::string_view piece1, std::string_view piece2, std::string_view piece3,
                  std::string_view piece4, TTextRingNode* ring);
void ParseLine(std::string_view line, TTextRingNode* ring);

// Every "|" becomes CR LF, as message boxes show line breaks.
std::string SubstituteCRLFForPipes(std::string_view s);

}  // namespace pelk
