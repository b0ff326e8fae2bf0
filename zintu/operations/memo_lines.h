#pragma once
// Long texts and their stored lines. A memo (a multi-line text) is stored as
// numbered lines of a fixed width in a lines table; a carriage return is
// stored as ":" and a line feed as ";", so a line break becomes the pair
// ":;", and only that pair turns back into a line break. Also the fixed-pitch
// word wrap of the invoice texts and the edit-mask display of the grids.
//
// Texts are single-byte strings; a memo's text is a std::string with "\r\n"
// between its lines.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "pelk/rings.h"

namespace zintu::operations {

// A lines table numbers a memo's lines with four digits: a memo is stored in
// at most this many lines.
inline constexpr std::size_t memoLineLimit = 9999;

// Replaces the ring's lines by the memo's text cut into lines of n source
// characters (1 to 255), each line break stored as ":;". A zero byte is
// dropped, a tab is dropped after the question "Found Tab char # 9 [...]at
// Position <i>  Continue?" at 10, 10. A No stops the whole conversion: the
// ring keeps its previous lines and the result is false. A text that needs
// more than memoLineLimit lines raises the library's range error, the ring
// unchanged.
bool MemoToTextRing(std::string_view memo, pelk::TTextRingNode* ring, int n);

// The ring's lines joined as they are, without the blanks at the end of the
// whole, each ":;" a line break again, however long.
std::string TextRingToMemo(const pelk::TTextRingNode* ring);

// Stored text as the memo holds it: each ":;" a line break again.
std::string storedTextToMemo(std::string_view stored);

// The 40-character Description an action takes from its memo (lines
// between "\r\n"): the memo's first 40 characters, each carriage return and
// line feed a blank, since a line break inside a field would split its row
// in an interchange file.
std::string DescriptionFromMemo(std::string_view memo);

// Re-wraps the ring's lines (joined as TextRingToMemo joins them) into lines
// of at most n columns of a fixed-pitch font, each cut to 255 characters.
void WrapTextRingFixed(pelk::TTextRingNode* ring, int n);

// Appends the memo text's lines to the ring as a word wrap breaks them,
// each cut to 255 characters. `fits` says whether a line fits the width (a
// longer line never fits where a shorter one does not). Greedy: each line
// breaks at the last blank that fits and that blank is dropped; a word wider
// than the width is cut where it stops fitting (one character at least); a
// line break starts a new line, one at the very end starts none; an empty
// text gives no line. `guess`, when given, names a length near the longest
// beginning of a line that fits, so that fewer beginnings are measured; the
// lines come out the same whatever it names.
void wrapMemo(std::string_view text, const std::function<bool(std::string_view)>& fits, pelk::TTextRingNode* ring,
              const std::function<std::size_t(std::string_view)>& guess = nullptr);

// The text as an edit control with that edit mask shows it: "!00:00;0;_"
// shows the time "0930" as "09:30". Cut to 255 characters.
std::string FormatWithMask(std::string_view text, std::string_view mask);

// The invoice text's form of MemoToTextRing: a tab becomes a blank without
// a question, and no length limit applies (the caller counts the lines).
void memoToTextRingQuietly(std::string_view memo, pelk::TTextRingNode* ring, int n);

}  // namespace zintu::operations
