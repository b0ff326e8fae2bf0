#include "pelk/csv_line.h"

#include <array>
#include <cstring>

#include "pelk/text.h"

namespace pelk {

namespace {

constexpr std::size_t kPiece = 255;

std::string replaced(std::string_view s, char from, char to)
{
    std::string out(cutTo(s, kPiece));
    for (char& c : out)
        if (c == from) c = to;
    return out;
}

void addField(TTextRingNode* ring, std::size_t leadingCommas, std::string_view value)
{
    if (leadingCommas == 0) {
        TextRing::append(ring, value);
        return;
    }
    Text<255> field;
    field.resize(leadingCommas, ',');
    field.append(value);
    TextRing::append(ring, field);
}

// The whole line is parsed at once, so a value longer than the format's
// limits is read whole instead of being split into stray fields.
void parseFields(std::string_view rest, TTextRingNode* ring)
{
    while (!rest.empty()) {
        // Blanks before a field are skipped, but one character always stays.
        std::size_t blanks = 0;
        while (blanks + 1 < rest.size() && rest[blanks] == ' ') ++blanks;
        rest.remove_prefix(blanks);

        if (rest[0] == '"') {
            // A value may begin with commas: the opening quote is then
            // directly followed by a comma, which would read as the end of
            // an empty value. Every such comma belongs to the value.
            std::size_t start = 1;
            while (start < rest.size() && rest[start] == ',') ++start;
            const std::size_t leadingCommas = start - 1;
            const std::size_t close = rest.find("\",", start);
            if (close == std::string_view::npos) {
                // The last field: its last character stands for the closing quote.
                const std::size_t end = rest.size() - 1;
                addField(ring, leadingCommas, end > start ? rest.substr(start, end - start) : std::string_view());
                return;
            }
            addField(ring, leadingCommas, rest.substr(start, close - start));
            rest.remove_prefix(close + 2);
        } else {
            // A bare number, or a field outside the format (an empty field,
            // a letter, a lone blank): taken unchanged up to the next comma.
            const std::size_t comma = rest.find(',');
            if (comma == std::string_view::npos) {
                addField(ring, 0, rest);
                return;
            }
            addField(ring, 0, rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
    }
}

}  // namespace

std::string ScrubForExport(std::string_view s)
{
    return replaced(s, '"', '~');
}

std::string ScrubForImport(std::string_view s)
{
    return replaced(s, '~', '"');
}

std::string DressForExport(std::string_view s)
{
    std::string out;
    out.reserve(kPiece + 2);
    out += '"';
    out += ScrubForExport(s);
    out += '"';
    if (out.size() > kPiece) out.resize(kPiece);
    return out;
}

void ParseBigLine(std::string_view piece1, std::string_view piece2, std::string_view piece3,
                  std::string_view piece4, TTextRingNode* ring)
{
    if (piece1.empty()) return;
    piece1 = cutTo(piece1, kPiece);
    if (piece2.empty() && piece3.empty() && piece4.empty()) {
        parseFields(piece1, ring);  // the usual short line: no copy
        return;
    }
    std::array<char, 4 * kPiece> line;
    std::size_t length = 0;
    for (std::string_view piece : {piece1, piece2, piece3, piece4}) {
        piece = cutTo(piece, kPiece);
        if (!piece.empty()) std::memcpy(line.data() + length, piece.data(), piece.size());
        length += piece.size();
    }
    parseFields(std::string_view(line.data(), length), ring);
}

void ParseLine(std::string_view line, TTextRingNode* ring)
{
    parseFields(cutTo(line, kPiece), ring);
}

std::string SubstituteCRLFForPipes(std::string_view s)
{
    std::string out;
    for (char c : cutTo(s, kPiece)) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    if (out.size() > kPiece) out.resize(kPiece);
    return out;
}

}  // namespace pelk
