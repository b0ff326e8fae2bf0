#pragma once
// pelk::Text<N>: a field of capacity N (1..255) single-byte characters.
// Construction and assignment cut to the capacity, keeping the first N bytes;
// appending stops at the capacity. Any byte value, 0 included, may be held.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pelk {

template <std::size_t N>
class Text {
    static_assert(N >= 1 && N <= 255, "a text holds 1 to 255 characters");

public:
    static constexpr std::size_t capacity = N;

    Text() = default;
    // Nodes and rows copy texts a lot. A long one copies only the characters
    // in use; a short one copies its whole buffer in one fixed-size move,
    // which the compiler makes a few instructions instead of a call, since
    // a record's dozens of short fields are mostly padded to their width.
    Text(const Text& other) noexcept : length_(other.length_) { copyChars(other); }
    Text& operator=(const Text& other) noexcept
    {
        length_ = other.length_;
        copyChars(other);
        return *this;
    }
    Text(std::string_view s) { assign(s); }  // NOLINT: cutting conversion is the point
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const std::string& s) : Text(std::string_view(s)) {}
    template <std::size_t M>
    Text(const Text<M>& other) : Text(other.view()) {}

    Text& operator=(std::string_view s) { assign(s); return *this; }
    Text& operator=(const char* s) { assign(std::string_view(s)); return *this; }
    Text& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) { assign(other.view()); return *this; }

    void assign(std::string_view s)
    {
        length_ = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
        if (length_ != 0) std::memcpy(chars_.data(), s.data(), length_);
    }
    void push_back(char c)
    {
        if (length_ < N) chars_[length_++] = c;
    }
    void append(std::string_view s)
    {
        const std::size_t n = s.size() < N - length_ ? s.size() : N - length_;
        if (n != 0) std::memcpy(chars_.data() + length_, s.data(), n);
        length_ = static_cast<std::uint8_t>(length_ + n);
    }
    void clear() { length_ = 0; }
    void resize(std::size_t n, char fill = ' ')
    {
        if (n > N) n = N;
        if (n > length_) std::memset(chars_.data() + length_, fill, n - length_);
        length_ = static_cast<std::uint8_t>(n);
    }

    std::string_view view() const { return {chars_.data(), length_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    const char* data() const { return chars_.data(); }
    std::size_t size() const { return length_; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    char operator[](std::size_t i) const { return chars_[i]; }
    char& operator[](std::size_t i) { return chars_[i]; }

    friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

private:
    static constexpr std::size_t wholeCopyLimit = 64;
    void copyChars(const Text& other) noexcept
    {
        if constexpr (N <= wholeCopyLimit)
            std::memmove(chars_.data(), other.chars_.data(), N);
        else
            std::memmove(chars_.data(), other.chars_.data(), length_);
    }

    // Characters past the length are never read, so they are left as they are.
    std::array<char, N> chars_;
    std::uint8_t length_ = 0;
};

// Cut a plain string to a declared capacity (the library's rule for every
// text argument and result).
inline std::string_view cutTo(std::string_view s, std::size_t capacity)
{
    return s.size() > capacity ? s.substr(0, capacity) : s;
}

}  // namespace pelk
