/*
 * Turns a float column's value into a 32-bit integer, halves to even, or throws a DbError when it
 * is not finite or out of int32 range.
 */
#include "zintu/storage/row_access.h"

#include <limits>

namespace zintu::storage::rows {

std::int32_t wholeNumberOf(double value, std::string_view table, std::string_view field)
{
    // Rounded by hand: the result must not depend on the floating-point
    // environment's rounding mode.
    double whole = std::floor(value);
    const double fraction = value - whole;
    // Above one half rounds up; exactly one half only from an odd floor: 2.5 gives 2, 3.5 gives 4,
    // -2.5 gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    if (!std::isfinite(whole) || whole < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        whole > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        throw platform::DbError(platform::DbErrorKind::Other,
                                "Field " + std::string(field) + " of " + std::string(table) +
                                    " holds a value that is not a whole number in range");
    return static_cast<std::int32_t>(whole);
}

}  // namespace zintu::storage::rows
