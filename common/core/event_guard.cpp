#include "common/core/event_guard.h"

#include <exception>

#include "common/core/message_boxes.h"

namespace zintu::common {

void ShowEscapedError(platform::ScreenPoint at)
{
    platform::dialogs().setBusyCursor(false);
    try {
        throw;
    } catch (const std::exception& error) {
        ErrorBoxAt(at.x, at.y, error.what());
    } catch (...) {
        ErrorBoxAt(at.x, at.y, "Unexpected error");
    }
}

}  // namespace zintu::common
