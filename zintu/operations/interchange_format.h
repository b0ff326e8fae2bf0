#pragma once
// Interchange files: plain text of comma-separated lines in blocks of one
// table each, a header line naming the fields and then one line per row.
// Texts are written in double quotes with every double quote inside turned
// into "~", numbers bare; every line ends with CR LF.
//
// The blocks and their fields are one table (blockTable below); the codecs
// of the seven blocks, header and row lines in both directions, come from it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "schema/tables.h"

namespace zintu::operations {

enum class ValueKind : std::uint8_t {
    Text,     // quoted; "~" stands for a double quote
    Real,     // bare, fixed point with `decimals` decimals
    Integer,  // bare decimal digits
};

struct BlockField {
    std::string_view name;
    ValueKind kind;
    int width;     // text: the field's width; real: the written width
    int decimals;  // real only
    bool padded;   // text read back is filled with blanks to the width
    bool hhmm = false;  // text that holds a time or hours: "HHMM", four digits
};

enum class BlockTag : std::uint8_t { Proj, ProjDesc, Task, TaskDesc, Action, ActType, ActDesc };
inline constexpr int blockCount = 7;

struct BlockDef {
    BlockTag tag;
    std::string_view name;  // the tag as written: the table's name
    schema::TableId table;
    std::span<const BlockField> fields;
};

namespace blocks {
constexpr ValueKind T = ValueKind::Text;
constexpr ValueKind R = ValueKind::Real;
constexpr ValueKind I = ValueKind::Integer;
constexpr bool p = true;  // padded
constexpr bool _ = false;
constexpr bool hhmm = true;

// clang-format off
//                                          field                kind width dec padded time
inline constexpr BlockField Proj[] = {    {"ProjID",             T,    8,  0,  p},
                                          {"Description",        T,   40,  0,  _},
                                          {"PrjClsID",           T,    4,  0,  p},
                                          {"CustID",             T,   20,  0,  p},
                                          {"BillingRate",        R,    8,  2,  _},
                                          {"PO",                 T,   30,  0,  _},
                                          {"PaymentDays",        I,    0,  0,  _},
                                          {"ProjStatID",         T,    2,  0,  p},
                                          {"DefaultTaskTypeID",  T,    2,  0,  p},
                                          {"DefaultActTypeID",   T,   12,  0,  p},
                                          {"SortValue",          T,    8,  0,  p},
                                          {"LastReference",      T,   16,  0,  _},
                                          {"LastLog",            T,   16,  0,  _},
                                          {"TotalHours",         R,   12,  4,  _},
                                          {"TotalWorkHours",     R,   12,  4,  _}};
inline constexpr BlockField ProjDesc[] = {{"ProjID",             T,    8,  0,  p},
                                          {"LineNumber",         T,    4,  0,  p},
                                          {"Text",               T,  240,  0,  _}};
inline constexpr BlockField Task[] = {    {"ProjID",             T,    8,  0,  p},
                                          {"TaskID",             T,    8,  0,  p},
                                          {"Description",        T,   40,  0,  _},
                                          {"DueDate",            T,    8,  0,  p},
                                          {"TaskTypeID",         T,    2,  0,  p},
                                          {"TaskStatID",         T,    2,  0,  p},
                                          {"BillingRate",        R,    8,  2,  _},
                                          {"DefaultActTypeID",   T,   12,  0,  p},
                                          {"IsBillable",         T,    1,  0,  _},
                                          {"IsWorkRelated",      T,    1,  0,  _},
                                          {"SortValue",          T,   16,  0,  p},
                                          {"TotalHours",         R,   12,  4,  _}};
inline constexpr BlockField TaskDesc[] = {{"ProjID",             T,    8,  0,  p},
                                          {"TaskID",             T,    8,  0,  p},
                                          {"LineNumber",         T,    4,  0,  p},
                                          {"Text",               T,  240,  0,  _}};
inline constexpr BlockField Action[] = {  {"ProjID",             T,    8,  0,  p},
                                          {"TaskID",             T,    8,  0,  p},
                                          {"ActionID",           T,   16,  0,  p},
                                          {"PersonID",           T,    8,  0,  p},
                                          {"DateWorked",         T,    8,  0,  p},
                                          {"StartTime",          T,    4,  0,  p, hhmm},
                                          {"StopTime",           T,    4,  0,  _, hhmm},
                                          {"Description",        T,   40,  0,  _},
                                          {"TotalHours",         T,    4,  0,  _, hhmm},
                                          {"HoursBilled",        T,    4,  0,  _, hhmm},
                                          {"Invoice",            T,    4,  0,  _},
                                          {"ActTypeID",          T,   12,  0,  p}};
inline constexpr BlockField ActType[] = { {"ActTypeID",          T,   12,  0,  p},
                                          {"Description",        T,   40,  0,  _},
                                          {"ColorCode",          R,   18,  6,  _},
                                          {"SortOrder",          T,    4,  0,  _}};
inline constexpr BlockField ActDesc[] = { {"ProjID",             T,    8,  0,  p},
                                          {"TaskID",             T,    8,  0,  p},
                                          {"ActionID",           T,   16,  0,  p},
                                          {"PersonID",           T,    8,  0,  p},
                                          {"LineNumber",         T,    4,  0,  p},
                                          {"Text",               T,  240,  0,  _}};
// clang-format on
}  // namespace blocks

// In the order the files carry them: the projects file, then the hours file.
inline constexpr std::array<BlockDef, blockCount> blockTable = {{
    {BlockTag::Proj, "Proj", schema::TableId::Proj, blocks::Proj},
    {BlockTag::ProjDesc, "ProjDesc", schema::TableId::ProjDesc, blocks::ProjDesc},
    {BlockTag::Task, "Task", schema::TableId::Task, blocks::Task},
    {BlockTag::TaskDesc, "TaskDesc", schema::TableId::TaskDesc, blocks::TaskDesc},
    {BlockTag::Action, "Action", schema::TableId::Action, blocks::Action},
    {BlockTag::ActType, "ActType", schema::TableId::ActType, blocks::ActType},
    {BlockTag::ActDesc, "ActDesc", schema::TableId::ActDesc, blocks::ActDesc},
}};

constexpr const BlockDef& blockDef(BlockTag tag) { return blockTable[static_cast<std::size_t>(tag)]; }

// The block's field named exactly so, or -1.
int blockFieldIndex(const BlockDef& block, std::string_view name);

// ---- Lines

// Lines are read through a window of this many characters; the rest of a
// longer line is skipped. Lines the writers make stay far below it.
inline constexpr std::size_t lineWindow = 1020;

// One value of a line, as a view into the line: its content without the
// enclosing quotes, and whether it was quoted.
struct LineValue {
    std::string_view text;
    bool quoted = false;
};

enum class LineShape {
    Values,    // every value follows the format
    CutShort,  // the last quoted value never closes: a truncated line
    Malformed, // an empty line or value, a stray character, a quote inside a quoted value
};

// Splits a line (without its line end) into its values. Blanks before a
// value are skipped; a quoted value runs to the next double quote followed
// by a comma, or, for the last value, to the quote that ends the line; a bare
// value starts with "-", "." or a digit and runs to the next comma, whatever
// it holds. The values are views into `line`.
LineShape splitLine(std::string_view line, std::vector<LineValue>& values);

// Appends one line and its CR LF to `out`.
void appendHeaderLine(const BlockDef& block, std::string& out);
// A text value: quoted, trailing blanks dropped, '"' written as '~'.
void appendTextValue(std::string_view text, std::string& out);
// A real value: fixed point with the decimals given, no blanks.
void appendRealValue(double value, int width, int decimals, std::string& out);
void appendIntegerValue(std::int32_t value, std::string& out);

// Whether a bare value is a number the reader takes for the kind: an
// optional "-", digits, and for a real an optional "." with digits.
bool isNumberValue(std::string_view text, ValueKind kind);
// Whether such a number is read back as written: an integer within 32 bits,
// a real of no more characters than the reader takes (a longer one would be
// read from its first characters, as another number).
bool isNumberInRange(std::string_view text, ValueKind kind);
// Whether a text is a time or hours as "HHMM": four digits, the minutes
// below 60 (trailing blanks aside).
bool isHHMMValue(std::string_view text);

// Reads a file's lines as bytes: LF ends a line, a CR before it is dropped,
// and only the first lineWindow characters of a line are kept.
class LineReader {
public:
    // fd: an open file positioned at its start; not owned.
    explicit LineReader(int fd);

    // The next line, valid until the following call; false at the end of the
    // file. Raises std::system_error when the file cannot be read.
    bool next(std::string_view& line);
    // The characters the line contributed (at most lineWindow; line ends not counted).
    std::size_t counted() const { return counted_; }
    // Whether the line ended with a line feed (a file's last line may not).
    bool ended() const { return ended_; }

private:
    bool fill();

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::string carry_;
    std::size_t counted_ = 0;
    bool ended_ = false;
};

// Writes lines to a file through a buffer; write errors raise
// std::system_error with the errno of the failed write.
class LineWriter {
public:
    explicit LineWriter(int fd);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // The line buffer to append to; flushed when it grows large.
    std::string& line() { return buffer_; }
    void lineDone()
    {
        if (buffer_.size() >= flushSize) flush();
    }
    void flush();

private:
    static constexpr std::size_t flushSize = 1 << 20;
    int fd_;
    std::string buffer_;
};

}  // namespace zintu::operations
