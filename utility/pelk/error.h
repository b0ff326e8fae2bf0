#pragma once
// The library's one error type: raised only by its range, overflow and
// conversion checks.
#include <stdexcept>
#include <string>

namespace pelk {

enum class ErrorKind {
    Range,       // an index or argument outside what the routine accepts
    Overflow,    // integer arithmetic on positions, counts or values overflowed
    Conversion,  // a value with no form in the target type (a day number with no date)
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    ~Error() override;
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

[[noreturn]] inline void raiseRange(const std::string& what) { throw Error(ErrorKind::Range, what); }
[[noreturn]] inline void raiseOverflow(const std::string& what) { throw Error(ErrorKind::Overflow, what); }
[[noreturn]] inline void raiseConversion(const std::string& what) { throw Error(ErrorKind::Conversion, what); }

}  // namespace pelk
