/*
 * Implements the text, integer and date ring routines over the Ring template, plus layout passes
 * that rewrite a text ring's lines. Each routine takes a ring by its anchor and hands adding,
 * searching, counting, clearing and sorting to Ring's static operations. Searches return the
 * anchor on a miss, so its payload serves as the not-found value. Compress and expand build the
 * new lines as plain strings and then replace the members, while ReJustifyText splits and merges
 * members in place as it walks.
 */
#include "pelk/rings.h"

#include <string>
#include <vector>

#include "pelk/strings.h"

namespace pelk {

namespace {

// Plain byte order on the views; it only settles texts whose eight-byte prefixes are equal.
bool byteOrder(std::string_view a, std::string_view b) { return a < b; }

// The first eight bytes as one big-endian number, zeros past the end: a
// smaller number means an earlier text in byte order.
std::uint64_t bytePrefix(std::string_view s)
{
    // Short texts are padded with zero bytes, so "AB" sorts before "ABC" on the prefix alone; "AB"
    // and "AB" followed by a zero byte tie and fall to byteOrder.
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return prefix;
}

// Position 0 is the first member. A negative position gives the anchor, as does one at or past the
// member count, because the walk stops at the anchor: with three members, positions 3 and 5 both
// give the anchor.
template <class Node>
Node* memberAt(Node* anchor, std::int32_t position)
{
    if (position < 0) return anchor;
    Node* at = anchor->next;
    for (std::int32_t i = 0; i < position && at->isMember(); ++i) at = at->next;
    return at;
}

// The old members are freed before the new lines go in, and each line is cut to 255 characters as
// its payload is built.
void replaceLines(TTextRingNode* ring, const std::vector<std::string>& lines)
{
    EmptyTextRings(ring);
    for (const std::string& line : lines) AddTextRing(ring, line);
}

}  // namespace

// ---- Text rings

TextRing TheBaseTextRing()
{
    return TextRing(Text<255>(Rpad(".", '.', 255)));
}

TTextRingNode* AddTextRing(TTextRingNode* ring, std::string_view line)
{
    return TextRing::append(ring, line);
}

bool FoundInTextRing(TTextRingNode* ring, std::string_view s, bool exact)
{
    TTextRingNode* hit = nullptr;
    // Both searches start after the anchor, and StrMatch ignores trailing blanks. The inexact one
    // also upper-cases both sides, so "Abc" finds "ABC  ".
    if (exact) {
        hit = TextRing::findAfter(ring, [&](const Text<255>& line) { return StrMatch(line, s); });
    } else {
        const std::string wanted = UpString(s);
        hit = TextRing::findAfter(ring, [&](const Text<255>& line) { return StrMatch(UpString(line), wanted); });
    }
    return hit->isMember();
}

std::int32_t CountInTextRing(const TTextRingNode* ring)
{
    return TextRing::count(ring);
}

void EmptyTextRings(TTextRingNode* ring)
{
    TextRing::clear(ring);
}

void DisposeTextRings(TextRing& ring)
{
    ring.dispose();
}

void DisposeOneTextRing(TTextRingNode* node)
{
    TextRing::remove(node);
}

void SortTextRing(TTextRingNode* ring)
{
    TextRing::sortByPrefix(
        ring, [](const Text<255>& line) { return bytePrefix(line); },
        [](const Text<255>& a, const Text<255>& b) { return byteOrder(a, b); });
}

// ---- Integer rings

IntegerRing TheBaseIntegerRing()
{
    return IntegerRing(0);
}

TIntegerRingNode* AddIntegerRing(TIntegerRingNode* ring, std::int32_t value)
{
    return IntegerRing::append(ring, value);
}

TIntegerRingNode* AddressOfIntegerRing(TIntegerRingNode* ring, std::int32_t value)
{
    // On a miss the anchor comes back, and its payload is 0.
    return IntegerRing::findAfter(ring, [value](std::int32_t member) { return member == value; });
}

std::int32_t CountInIntegerRing(const TIntegerRingNode* ring)
{
    return IntegerRing::count(ring);
}

void EmptyIntegerRings(TIntegerRingNode* ring)
{
    IntegerRing::clear(ring);
}

void DisposeIntegerRings(IntegerRing& ring)
{
    ring.dispose();
}

std::int32_t GetNthInteger(TIntegerRingNode* ring, std::int32_t n)
{
    // A negative n reads the first member, and an n past the end reads the anchor's 0.
    return memberAt(ring, n < 0 ? 0 : n)->payload;
}

void SwapIntegersInRing(TIntegerRingNode* ring, std::int32_t i, std::int32_t j)
{
    if (i == j) return;
    TIntegerRingNode* moving = memberAt(ring, i);
    TIntegerRingNode* target = memberAt(ring, j);
    // Positions outside the ring leave it as it is.
    if (moving->isAnchor() || target->isAnchor()) return;
    // The member at i is moved to stand just after the member at j when i < j, and just before it
    // otherwise. With 10,20,30,40 and i=0, j=2 the ring becomes 20,30,10,40.
    if (i < j)
        IntegerRing::moveAfter(moving, target);
    else
        IntegerRing::moveBefore(moving, target);
}

// ---- Date rings

DateRing TheBaseDateRing()
{
    return DateRing(Text<8>("00000000"));
}

TDateRingNode* AddDateRing(TDateRingNode* ring, std::string_view date)
{
    return DateRing::append(ring, date);
}

TDateRingNode* AddressOfDateRing(TDateRingNode* ring, std::string_view date)
{
    // The date is cut to eight characters, and a miss returns the anchor, which holds "00000000".
    const Text<8> wanted(date);
    return DateRing::findAfter(ring, [&](const Text<8>& member) { return StrMatch(member, wanted); });
}

std::int32_t CountInDateRing(const TDateRingNode* ring)
{
    return DateRing::count(ring);
}

void EmptyDateRings(TDateRingNode* ring)
{
    DateRing::clear(ring);
}

void DisposeDateRings(DateRing& ring)
{
    ring.dispose();
}

void SortDateRing(TDateRingNode* ring)
{
    // A date fits whole in the eight-byte prefix, so byteOrder runs only on prefix ties.
    DateRing::sortByPrefix(
        ring, [](const Text<8>& date) { return bytePrefix(date); },
        [](const Text<8>& a, const Text<8>& b) { return byteOrder(a, b); });
}

// ---- Text layout

void CompressTextRing(TTextRingNode* ring, std::uint8_t width)
{
    if (width == 0) return;  // no chunk could ever be taken
    // Each member, with trailing blanks dropped, is followed by the ":;" mark, and the stream is
    // cut into chunks of width characters. At width 5, "ab" and "cde" give "ab:;c" and "de:;", and
    // ExpandTextRing undoes this.
    std::string buffer;
    buffer.reserve(1000);
    std::vector<std::string> chunks;
    for (const TTextRingNode& member : members(ring)) {
        Text<255> marked(withoutTrailingBlanks(member.payload));
        marked.append(":;");  // a line of 254 or 255 characters loses some of its mark
        buffer += marked.view();
        while (buffer.size() >= width) {
            chunks.emplace_back(buffer, 0, width);
            buffer.erase(0, width);
        }
    }
    // A leftover shorter than width becomes the last chunk unless it is all blanks.
    if (!buffer.empty() && !AllSpaces(buffer)) chunks.push_back(buffer);
    replaceLines(ring, chunks);
}

void ExpandTextRing(TTextRingNode* ring, std::uint8_t width)
{
    if (width == 0) return;  // an empty line could be cut forever
    // The members are joined again and split at each ":;" mark, or at width characters when no
    // mark comes first. At width 5, "ab:;c" and "de:;" give back "ab" and "cde".
    std::string buffer;
    buffer.reserve(1000);
    std::vector<std::string> lines;
    for (const TTextRingNode& member : members(ring)) {
        buffer += member.payload.view();
        std::size_t p = 0;  // zero-based scan position
        while (p < buffer.size()) {
            // The mark is tested before the width, so a mark that starts exactly at position width
            // splits the line there instead of cutting it.
            const bool markHere = buffer[p] == ':' && p + 1 < buffer.size() && buffer[p + 1] == ';';
            if (markHere) {
                lines.emplace_back(buffer, 0, p);
                buffer.erase(0, p + 2);
                p = 0;
            } else if (p == width) {
                // A ":" ending the buffer may be the first half of a mark
                // whose ";" is in the next member: wait for it rather than cut.
                if (buffer[p] == ':' && p + 1 == buffer.size()) break;
                lines.emplace_back(buffer, 0, width);
                buffer.erase(0, width);
                p = 0;
            } else {
                ++p;
            }
        }
    }
    // No ";" came after all: the colon was text, so the line it followed is
    // cut at width as usual and only the colon is dropped.
    if (buffer.size() > width) lines.emplace_back(buffer, 0, width);
    replaceLines(ring, lines);
}

std::int32_t EndingOfFirstWordIn(std::string_view s)
{
    // The result is the one-based position of the first word's last character, so "  ab cd" gives
    // 4. A text of only blanks gives its length less one, and the result is never under 1.
    s = cutTo(s, 255);
    std::size_t blanks = 0;
    while (blanks < s.size() && s[blanks] == ' ') ++blanks;
    std::size_t end = 0;
    if (blanks == s.size()) {
        end = s.empty() ? 0 : s.size() - 1;
    } else {
        end = blanks;
        while (end < s.size() && s[end] != ' ') ++end;
    }
    return end == 0 ? 1 : static_cast<std::int32_t>(end);
}

void ReJustifyText(TTextRingNode* ring, std::int32_t width)
{
    // Widths under 2 leave the ring as it is, and the cap matches the 255-character payload.
    if (width < 2) return;
    if (width > 255) width = 255;
    const auto w = static_cast<std::size_t>(width);
    const std::string blanks160(160, ' ');

    // Breaking pass: no line longer than width; the new members are visited in turn.
    for (TTextRingNode* m = ring->next; m->isMember(); m = m->next) {
        const std::string line(m->payload.view());
        if (withoutTrailingBlanks(line).size() <= w) continue;
        // The trimmed line is longer than w, so line[w-1] exists. The cut falls just after the
        // last blank within the first w characters: at w 10, "hello world again" keeps "hello "
        // and inserts "world again" after it, and the loop then checks that new line too. With no
        // such blank, the first w-1 characters are kept.
        std::size_t k = w - 1;
        for (std::size_t pos = w; pos >= 2; --pos) {
            if (line[pos - 1] == ' ') {
                k = pos;
                break;
            }
        }
        m->payload = std::string_view(line).substr(0, k);
        TextRing::insertAfter(m, Text<255>(PurgeLeadingSpaces(std::string_view(line).substr(k))));
    }

    // Filling pass. An empty line counts as a paragraph start, as one that
    // begins with a blank does, so blank lines between paragraphs stay.
    const auto startsParagraph = [](std::string_view line) { return line.empty() || line[0] == ' '; };
    // Neighbouring continuation lines are merged word by word. The first word of n moves onto m
    // while the room left in m, less a separating blank and a spare one, is greater than that
    // word's length.
    for (TTextRingNode* m = ring->next; m->isMember(); m = m->next) {
        TTextRingNode* n = m->next;
        if (n->isAnchor()) break;
        std::string mLine(m->payload.view());
        std::string nLine(n->payload.view());
        while (!startsParagraph(mLine) && !startsParagraph(nLine)) {
            const std::string_view mShort = withoutTrailingBlanks(mLine);
            const std::int32_t e = EndingOfFirstWordIn(nLine);
            // At width 20 with m "hello", 13 remains, so a word of 5 letters is joined.
            if (width - 2 - static_cast<std::int32_t>(mShort.size()) <= e) break;
            const auto ue = static_cast<std::size_t>(e);

            std::string joined(mShort);
            joined += ' ';
            // A line ending in a period gets two blanks before the joined word.
            if (!mShort.empty() && mShort.back() == '.') joined += ' ';
            joined += std::string_view(nLine).substr(0, ue);
            joined += blanks160;
            // The joined line is padded with blanks and cut to w.
            mLine = joined.substr(0, w);

            // When only blanks remain of n after its first word, n is freed and the next line
            // takes its place, so merging carries on into it.
            std::string rest = nLine.size() > ue ? nLine.substr(ue, w) : std::string();
            rest += blanks160;
            rest = std::string(cutTo(rest, 255));
            if (AllSpaces(rest)) {
                TextRing::remove(n);
                n = m->next;
                if (n->isAnchor()) break;
                nLine = std::string(n->payload.view());
            } else {
                nLine = PurgeLeadingSpaces(rest);
            }
        }
        // The payloads are written back once the pair takes no more words. n is the anchor when
        // the last line was used up, so it is left alone then.
        m->payload = mLine;
        if (n->isMember()) n->payload = nLine;
    }
}

}  // namespace pelk
