/*
 * Converts between single-byte stored text and QString one byte per UTF-16 unit each way, using
 * the table below for the 32 bytes from 0x80 to 0x9F, and converts file paths through Qt's
 * file-name encoding instead.
 */
#include "platform/qt_text/qt_text.h"

#include <algorithm>

#include <QFile>

namespace zintu::platform {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to themselves
// so that any byte survives a round trip.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString toQt(std::string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Every other byte becomes the code point of the same value.
        out += (byte >= 0x80 && byte <= 0x9F) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return out;
}

namespace {

// The Windows-1252 byte of a UTF-16 unit; false when there is none (a
// surrogate half among them).
bool storedByte(char16_t code, char& byte)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<char>(code);
        return true;
    }
    // Linear search of the table for the byte whose code this is.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string fromQt(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        // Units with no byte become '?', and each half of a surrogate pair gives its own '?'.
        char byte = '?';
        storedByte(ch.unicode(), byte);
        out += byte;
    }
    return out;
}

bool isStorable(char32_t character)
{
    char byte = 0;
    // Characters above 0xFFFF are rejected before the narrowing cast, so truncation cannot make
    // them match a table entry.
    return character <= 0xFFFF && storedByte(static_cast<char16_t>(character), byte);
}

std::vector<char32_t> unstorableCharacters(const QString& text)
{
    std::vector<char32_t> found;
    // toUcs4 joins surrogate pairs, so each character is checked whole; each unstorable one is
    // listed once, in order of first appearance.
    for (const char32_t character : text.toUcs4())
        if (!isStorable(character) && std::find(found.begin(), found.end(), character) == found.end())
            found.push_back(character);
    return found;
}

QString pathToQt(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string pathFromQt(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace zintu::platform
