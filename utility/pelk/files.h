#pragma once
// File helpers: presence, size and last-write time of a file, a block-wise
// copy, and the pieces of a file name. Paths use "/"; a "\" in a name that
// comes from elsewhere is read as "/" too.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk {

bool FileExists(std::string_view name);        // a regular file, whatever its permissions
std::int32_t SizeOfFile(std::string_view name);  // -1 when there is no such file
bool FileExistsAndDateTime(std::string_view name, std::string& date, std::string& time);
void FileDateTimeStamp(std::string_view name, std::string& stamp);
bool FileCopy(std::string_view source, std::string_view destination);
bool DirExists(std::string_view path);
void FileNameWithoutPath(std::string_view path, std::string& name);  // name: 12
void CurrentProgramName(std::string_view path, std::string& name);   // name: 12
bool FileNameHasAnExtension(std::string_view path);
bool ValidFileName(std::string_view name);  // name: 12

}  // namespace pelk
