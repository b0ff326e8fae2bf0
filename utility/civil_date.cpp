/*
 * Converts between eight-digit date texts and the day numbers that the calendar routines count
 * with. The static checks fix day 0 as 30 December 1899 and the range as the years 1 to 9999.
 */
#include "pelk/civil_date.h"

#include "pelk/numbers.h"

namespace pelk {

static_assert(civilToDayNumber(1899, 12, 30) == 0);
static_assert(civilToDayNumber(2001, 1, 1) == 36892);
static_assert(civilToDayNumber(1, 1, 1) == kFirstDayNumber);
static_assert(civilToDayNumber(9999, 12, 31) == kLastDayNumber);

namespace {

std::string_view field(std::string_view s, std::size_t from, std::size_t count)
{
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

void putDigits(char* out, std::int32_t value, int width)
{
    // Digits are filled from the right, so each field is zero-padded, and a value wider than width
    // loses its high digits.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

CivilDate readDateText(std::string_view date)
{
    return {WordVal(field(date, 0, 4)), WordVal(field(date, 4, 2)), WordVal(field(date, 6, 2))};
}

bool dateTextToDayNumber(std::string_view date, std::int32_t& dayNumber)
{
    // Only the first eight characters are read. For an invalid date, false is returned and
    // dayNumber is left untouched.
    const CivilDate d = readDateText(date.substr(0, date.size() < 8 ? date.size() : 8));
    if (!isValidCivilDate(d.year, d.month, d.day)) return false;
    dayNumber = civilToDayNumber(d.year, d.month, d.day);
    return true;
}

std::string civilToDateText(const CivilDate& date)
{
    std::string out(8, '0');
    putDigits(out.data(), date.year, 4);
    putDigits(out.data() + 4, date.month, 2);
    putDigits(out.data() + 6, date.day, 2);
    return out;
}

}  // namespace pelk
