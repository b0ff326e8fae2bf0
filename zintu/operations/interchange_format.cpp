/*
 * Implements the interchange format's primitives: looking up a block's field, splitting a line
 * into quoted and bare values, appending header and value text to an output line, checking that
 * bare numbers and "HHMM" texts read back as written, and buffered line reading and writing on a
 * descriptor. LineReader refills one fixed buffer and hands out views into it, so a line is valid
 * only until the next call; a line that crosses the buffer's end is gathered in carry_ instead.
 * LineWriter collects lines in one string and writes them out once it reaches its flush size or
 * when flush is called.
 */
#include "zintu/operations/interchange_format.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "pelk/numbers.h"
#include "pelk/strings.h"

namespace zintu::operations {

int blockFieldIndex(const BlockDef& block, std::string_view name)
{
    // Byte-exact comparison; with duplicate names the first field wins.
    for (std::size_t j = 0; j < block.fields.size(); ++j)
        if (block.fields[j].name == name) return static_cast<int>(j);
    return -1;
}

LineShape splitLine(std::string_view line, std::vector<LineValue>& values)
{
    values.clear();
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ') ++at;
        // Reached for an empty line and after a trailing comma: "1," leaves at == size, so
        // Malformed.
        if (at == line.size()) return LineShape::Malformed;  // an empty line or value
        if (line[at] == '"') {
            const std::size_t start = at + 1;
            // A quoted value ends only at a quote directly followed by a comma, so blanks between
            // them make it run on.
            const std::size_t close = line.find("\",", start);
            if (close == std::string_view::npos) {
                // The last value: it must end the line with its closing quote.
                if (line.size() - start < 1 || line.back() != '"') return LineShape::CutShort;
                const std::string_view text = line.substr(start, line.size() - 1 - start);
                if (text.find('"') != std::string_view::npos) return LineShape::Malformed;
                values.push_back({text, true});
                return LineShape::Values;
            }
            const std::string_view text = line.substr(start, close - start);
            if (text.find('"') != std::string_view::npos) return LineShape::Malformed;
            values.push_back({text, true});
            // Skips the closing quote and the comma; blanks before the next value go at the top of
            // the loop.
            at = close + 2;
        } else if (pelk::isNumberCharacter(line[at])) {
            // Bare values are not checked here: "12abc" is taken whole.
            const std::size_t comma = line.find(',', at);
            // Whatever it holds up to the comma: a value that is no number
            // is refused where a field takes it, and a surplus one is ignored.
            const std::string_view text = line.substr(at, comma == std::string_view::npos ? line.size() - at : comma - at);
            values.push_back({text, false});
            if (comma == std::string_view::npos) return LineShape::Values;
            at = comma + 1;
        } else {
            return LineShape::Malformed;
        }
    }
}

void appendHeaderLine(const BlockDef& block, std::string& out)
{
    out += '"';
    out += block.name;
    out += '"';
    for (const BlockField& field : block.fields) {
        out += ",\"";
        out += field.name;
        out += '"';
    }
    out += "\r\n";
}

void appendTextValue(std::string_view text, std::string& out)
{
    // As ScrubForExport, written in place: this runs for every text of every row.
    out += '"';
    // Replacing from here touches only the new value, not what out already held or the opening
    // quote.
    const std::size_t start = out.size();
    out += pelk::cutTo(pelk::withoutTrailingBlanks(text), 255);
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '"', '~');
    out += '"';
}

void appendRealValue(double value, int width, int decimals, std::string& out)
{
    out += pelk::PurgeSpaces(pelk::StrngReal(value, width, decimals));
}

void appendIntegerValue(std::int32_t value, std::string& out) { out += pelk::Strng(value); }

bool isNumberValue(std::string_view text, ValueKind kind)
{
    text = pelk::withoutTrailingBlanks(text);
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    if (kind == ValueKind::Real && at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    }
    return digits > 0 && at == text.size();
}

bool isNumberInRange(std::string_view text, ValueKind kind)
{
    text = pelk::withoutTrailingBlanks(text);
    // The readers take this many characters of a number.
    constexpr std::size_t readWidth = 20;
    // Checked for every kind, before any digits are read.
    if (text.size() > readWidth) return false;
    if (kind != ValueKind::Integer) return true;
    std::int64_t value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9' && (value = value * 10 + (c - '0')) > std::int64_t{INT32_MAX} + 1) return false;
    // The negative side allows one more: "-2147483648" passes, "2147483648" fails.
    return text.front() == '-' ? value <= std::int64_t{INT32_MAX} + 1 : value <= INT32_MAX;
}

bool isHHMMValue(std::string_view text)
{
    text = pelk::withoutTrailingBlanks(text);
    // Only the tens of minutes are checked: "0959" passes, "0960" fails; hours are not limited.
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           text[2] < '6';
}

// ---- LineReader

namespace {
// 1 MiB, allocated once per reader and reused by each fill.
constexpr std::size_t readChunk = 1 << 20;
}

LineReader::LineReader(int fd) : fd_(fd), buffer_(readChunk) {}

bool LineReader::fill()
{
    // Once the end was seen, no further read is made.
    if (eof_) return false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            // Any error other than an interrupted call ends reading.
            throw std::system_error(errno, std::generic_category(), "read");
        }
        begin_ = 0;
        end_ = static_cast<std::size_t>(got);
        if (got == 0) eof_ = true;
        return got > 0;
    }
}

bool LineReader::next(std::string_view& line)
{
    // Keeps one character past the window, so that a CR that ends a line of
    // exactly the window's length is still seen and dropped.
    constexpr std::size_t keep = lineWindow + 1;
    carry_.clear();
    bool carrying = false;
    bool any = false;
    for (;;) {
        // Data of this line already taken but no more in the file: it is the last line, without
        // its LF.
        if (begin_ == end_ && !fill()) {
            if (!any) return false;
            ended_ = false;
            break;
        }
        any = true;
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* lf = std::memchr(start, '\n', available);
        const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        if (lf && !carrying) {
            // The usual case: the whole line is in the buffer.
            line = std::string_view(start, length);
            // Moves past the LF so the next call starts on the following line.
            begin_ += length + 1;
            ended_ = true;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The CR is dropped first, so a line of exactly lineWindow characters plus CR comes
            // back whole.
            if (line.size() > lineWindow) line = line.substr(0, lineWindow);
            counted_ = line.size();
            return true;
        }
        carrying = true;
        // At most keep characters are gathered: a 3000-character line stores 1021, and the cut
        // below leaves 1020.
        if (carry_.size() < keep) carry_.append(start, std::min(length, keep - carry_.size()));
        begin_ += length;
        if (lf) {
            ++begin_;
            ended_ = true;
            break;
        }
    }
    // A line that crossed the buffer's end. Past the window only whether the
    // line ended in CR matters, and then the window holds all there is.
    line = carry_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > lineWindow) line = line.substr(0, lineWindow);
    counted_ = line.size();
    return true;
}

// ---- LineWriter

LineWriter::LineWriter(int fd) : fd_(fd) { buffer_.reserve(flushSize + 4096); }

LineWriter::~LineWriter() = default;

void LineWriter::flush()
{
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        // write may take only part of the buffer, so the rest is written in turn.
        const ssize_t put = ::write(fd_, data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    // Emptying keeps the reserved capacity for the next lines.
    buffer_.clear();
}

}  // namespace zintu::operations
