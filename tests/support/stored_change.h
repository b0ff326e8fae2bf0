#pragma once
// What tests of the person's action share: the text a box shows, and a
// change the process stores.
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "scratch_directory.h"

namespace zintu::testing {

// What a box shows of a text: "|" starts a new line.
inline std::string shownText(std::string_view text)
{
    std::string lines;
    for (char c : text) lines += c == '|' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

// A write committed on a database of its own: the process has stored something.
inline void storeSomething()
{
    const ScratchDirectory dir;
    platform::Database database(dir.path(), platform::Database::OpenMode::Create);
    platform::Transaction transaction(database);
    database.execute("CREATE TABLE Stored (x)");
    database.execute("INSERT INTO Stored VALUES (1)");
    transaction.commit();
}

}  // namespace zintu::testing
