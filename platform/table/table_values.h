#pragma once
// The values a table object holds: rows of cells, key buffers, and how texts
// are stored and compared and numbers read and printed. Inside platform/ only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schema/tables.h"

namespace zintu::platform::detail {

std::string_view trimTrailingBlanks(std::string_view s);
// The stored form of a text: cut to the field's width, without trailing blanks.
std::string_view storedForm(std::string_view value, int width);
// The order of TEXT COLLATE RTRIM: trailing blanks ignored, then bytes compared
// as unsigned values, a shorter text before a longer one it begins.
int compareTexts(std::string_view a, std::string_view b);
std::string formatNumber(double value);
// A number with blanks around it; false for anything else, the empty text too.
bool parseNumber(std::string_view text, double& value);
// Halves to the even neighbour; clamped to 32 bits, 0 for a non-finite value.
std::int32_t roundHalfEven(double value);

// How the database holds a text field's value, in the order it sorts them:
// NULL before every text, every text before every blob.
enum class Held : std::uint8_t { Null, Text, Blob };

struct Cell {
    // Text fields: the bytes exactly as stored, even past the field's width
    // or with trailing blanks, since they are the row's place in the order;
    // readers get storedForm(text, width).
    std::string text;
    double number = 0;  // float fields
    bool null = true;   // float fields: empty
    Held held = Held::Text;  // text fields
};

using Row = std::vector<Cell>;

// A key buffer or range bound over the index fields; the leading run of set
// fields is what it holds.
struct KeyBuffer {
    std::array<std::string, schema::maxIndexFields> values;
    std::array<bool, schema::maxIndexFields> set{};

    void clear() { set.fill(false); }
    int leading() const
    {
        int d = 0;
        while (d < schema::maxIndexFields && set[static_cast<std::size_t>(d)]) ++d;
        return d;
    }
};

// How a seek compares the view's order fields with the bound values.
enum class Op { None, Greater, GreaterEqual, Less, LessEqual };

// The values a seek binds, in the view's order, each held as a stored value
// is (a key buffer's are always texts).
struct Bind {
    std::array<std::string_view, schema::maxOrderFields> values;
    std::array<Held, schema::maxOrderFields> held{};
    int count = 0;

    void set(int i, std::string_view value, Held how = Held::Text)
    {
        values[static_cast<std::size_t>(i)] = value;
        held[static_cast<std::size_t>(i)] = how;
    }
    // Bit i set: value i is NULL.
    std::uint32_t nulls() const
    {
        std::uint32_t mask = 0;
        for (int i = 0; i < count; ++i)
            if (held[static_cast<std::size_t>(i)] == Held::Null) mask |= 1u << i;
        return mask;
    }
};

// A stored text field against another, or against a key buffer's text, in
// the order of the view's index: NULL first, then texts as compareTexts
// orders them, then blobs by their bytes.
int compareCells(const Cell& a, const Cell& b);
int compareCellToText(const Cell& a, std::string_view text);

// Whether two rows hold the same key in the view's order (trailing blanks ignored).
bool sameOrderKey(const schema::IndexDef& index, const Row& a, const Row& b);

}  // namespace zintu::platform::detail
