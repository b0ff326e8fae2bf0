/*
 * Converts doubles to the number text of export files and reads such text back.
 */
#include "dravel/operations/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zintu::dravel {

namespace {

constexpr int significantDigits = 15;

}  // namespace

std::string GeneralFloatText(double value)
{
    // Non-finite values get fixed words; from_chars in ReadFloatText reads "INF" and "-INF" back.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // Rounded once to 15 significant digits; the exponent is that of the
    // rounded value, so 999999999999999.9 counts as 1E15.
    char buffer[64];
    // Fourteen digits after the point give fifteen significant digits. For example, 1234.5 gives
    // digits "12345" and exponent 3, so 4 whole digits and "1234.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                      significantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponents from -5 to 14 are written plainly: 0.00001 stays "0.00001", while 1e-6 becomes
    // "1E-6" and 1e15 becomes "1E15".
    if (exponent >= significantDigits || exponent < -5) {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
    } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
    }
    return out;
}

std::optional<double> ReadFloatText(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Only one leading '+' is allowed: "++1" and "+ 1" are refused, and so is an empty or
    // all-blank text.
    if (text.empty() || text.front() == '+' || text.front() == ' ') return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "1x" is refused; NaN is refused too.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

}  // namespace zintu::dravel
