#pragma once
// Floats as export files hold them: the general form with up to 15
// significant digits and "." as the decimal separator whatever the locale,
// so that files move between machines.
#include <optional>
#include <string>
#include <string_view>

namespace zintu::dravel {

// Fixed notation while the value has at most 15 digits before the point and
// is at least 0.00001 in size, else "1.5E-7" / "1E20"; no trailing zeros.
std::string GeneralFloatText(double value);

// The number a text holds, blanks around it allowed; nullopt when it holds
// none (an empty text is no number either: callers treat it apart).
std::optional<double> ReadFloatText(std::string_view text);

}  // namespace zintu::dravel
