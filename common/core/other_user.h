#pragma once
// What both programs say while another user of the data directory holds its
// database longer than a statement waits by itself.
namespace zintu::common {

inline constexpr const char* WaitingForOtherUser = "Waiting for another user of the data directory to finish";

}  // namespace zintu::common
