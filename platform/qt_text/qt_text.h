#pragma once
// The edge between the system's single-byte texts (Windows-1252) and Qt's
// QString. File-system paths are not texts: they keep the bytes the file
// system uses, so they cross with pathToQt / pathFromQt instead.
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace zintu::platform {

QString toQt(std::string_view text);
// Characters that Windows-1252 cannot hold become "?": what a person types
// is refused before it gets here (common/gui/storable_text.h).
std::string fromQt(const QString& text);
// Whether Windows-1252 holds the character (a Unicode code point).
bool isStorable(char32_t character);
// The characters of the text that Windows-1252 cannot hold, each once, in
// the order they first stand.
std::vector<char32_t> unstorableCharacters(const QString& text);

QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

}  // namespace zintu::platform
