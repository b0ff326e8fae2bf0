/*
 * Shows each reported database error in an error box at 10, 10, after passing its text through
 * cutTo with 255.
 */
#include "zintu/shell/pelk_env.h"

#include "common/message_boxes.h"
#include "pelk/text.h"

namespace zintu::shell {

TPelk_Env::TPelk_Env() = default;
TPelk_Env::~TPelk_Env() = default;

void TPelk_Env::ReportDbError(std::string_view text) { common::ErrorBoxAt(10, 10, pelk::cutTo(text, 255)); }

}  // namespace zintu::shell
