/*
 * Keeps one unowned WaitBox pointer; with none installed the free function answers false without
 * calling done.
 */
#include "platform/dialog_seam/wait_box.h"

namespace zintu::platform {

namespace {

WaitBox* installed = nullptr;

}  // namespace

WaitBox::~WaitBox() = default;

bool waitForOtherUser(std::string_view text, const std::function<bool()>& done)
{
    return installed != nullptr && installed->waitForOtherUser(text, done);
}

void setWaitBox(WaitBox* box) { installed = box; }
WaitBox* waitBox() { return installed; }

}  // namespace zintu::platform
