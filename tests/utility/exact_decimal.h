#pragma once
// The exact decimal expansion of a finite double, worked out with big-integer
// arithmetic only (no library formatting), and its rounding to d decimals
// with ties away from zero: the reference the fixed-point texts are held to.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace zintu::test {

// A non-negative integer in limbs of nine decimal digits, lowest first.
class DecimalInteger {
public:
    explicit DecimalInteger(std::uint64_t value)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value > 0);
    }

    // Multiplies by `factor`, at most 2^32.
    void multiply(std::uint64_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = limb * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry > 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    void multiplyByPower(std::uint64_t base, int exponent, int chunk)
    {
        std::uint64_t step = 1;
        for (int i = 0; i < chunk; ++i) step *= base;
        for (; exponent >= chunk; exponent -= chunk) multiply(step);
        for (; exponent > 0; --exponent) multiply(base);
    }

    std::string digits() const
    {
        std::string out = std::to_string(limbs_.back());
        for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
            const std::string part = std::to_string(*limb);
            out.append(9 - part.size(), '0');
            out += part;
        }
        return out;
    }

private:
    static constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

struct ExactExpansion {
    bool negative = false;
    std::string integer;   // at least one digit
    std::string fraction;  // every digit up to the last non-zero one
};

// x = m * 2^e exactly; for e < 0 that is m * 5^-e / 10^-e.
inline ExactExpansion exactExpansion(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075;

    ExactExpansion out;
    out.negative = (bits >> 63) != 0;
    DecimalInteger value(mantissa);
    if (exponent >= 0) {
        value.multiplyByPower(2, exponent, 30);
        out.integer = value.digits();
        return out;
    }
    const auto decimals = static_cast<std::size_t>(-exponent);
    value.multiplyByPower(5, -exponent, 13);
    std::string digits = value.digits();
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    out.integer = digits.substr(0, digits.size() - decimals);
    out.fraction = digits.substr(digits.size() - decimals);
    while (!out.fraction.empty() && out.fraction.back() == '0') out.fraction.pop_back();
    return out;
}

// The expansion rounded to d decimals: the first digit dropped decides, as
// a 5 there is a half or more (an exact tie goes away from zero). A minus
// sign stands before every negative value, also one that rounds to zero.
inline std::string exactFixed(double x, int d)
{
    const ExactExpansion e = exactExpansion(x);
    const auto kept = static_cast<std::size_t>(d);
    std::string fraction = e.fraction;
    const bool up = fraction.size() > kept && fraction[kept] >= '5';
    fraction.resize(kept, '0');
    std::string digits = e.integer + fraction;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    std::string integer = digits.substr(0, digits.size() - kept);
    const std::size_t firstDigit = integer.find_first_not_of('0');
    integer.erase(0, firstDigit == std::string::npos ? integer.size() - 1 : firstDigit);
    std::string out = e.negative && x != 0 ? "-" : "";
    out += integer;
    if (kept > 0) out += "." + digits.substr(digits.size() - kept);
    return out;
}

}  // namespace zintu::test
