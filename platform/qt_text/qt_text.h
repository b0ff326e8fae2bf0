#pragma once
// The edge between the system's single-byte texts (Windows-1252) and Qt's
// QString. File-system paths are not texts: they keep the bytes the file
// system uses, so they cross with pathToQt / pathFromQt instead.
#include <string>
#include <string_view>

#include <QString>

namespace zintu::platform {

QString toQt(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string fromQt(const QString& text);

QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

}  // namespace zintu::platform
