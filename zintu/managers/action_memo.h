#pragma once
// An action's description memo over its lines in ActDesc, for the two
// managers of the Action table. The memo's text has "\r\n" between its
// lines, as the memo routines of the data operations take it.
#include <string>
#include <string_view>

#include <QString>

#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::managers {

// The action's lines joined into the memo's text (empty without lines).
std::string LoadActionMemo(operations::Operations& operations, const storage::TActionNode* action);
// Replaces the action's lines by the memo cut into lines of 240 characters,
// numbered "0001" upwards; lines numbered past the last are erased. False
// when the person stopped the conversion (nothing written then).
bool SaveActionMemo(operations::Operations& operations, const storage::TActionNode* action, std::string_view memo);

// The 40-character Description an action takes from its memo: the memo's
// first 40 characters, each carriage return and line feed a blank, since a
// line break inside a field would split its row in an interchange file.
std::string DescriptionFromMemo(std::string_view memo);

// A memo widget's text and the memo's text: "\n" there, "\r\n" here.
std::string memoFromQt(const QString& text);
QString memoToQt(std::string_view memo);

}  // namespace zintu::managers
