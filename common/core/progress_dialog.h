#pragma once
// What the two progress dialogs share: each is a gauge with a Cancel button
// on the dialog seam, numbered 1 (the overall progress) and 2 (the progress
// within one table), shown without making it modal to its caller, so that
// both can show at once. Callers stop their work at the first step that
// reports cancelled and always stop the dialog, also when their work fails.
#include <cstdint>
#include <string_view>

namespace zintu::common {

// Shows dialog `dialog` with the caption (its first 50 characters) as its
// title and the gauge at position of maximum; clears its cancelled flag.
void StartProgressDialog(int dialog, std::string_view caption, std::int32_t position, std::int32_t maximum);

// Moves the gauge (kept within 0 and the maximum) and lets pending window
// messages run. A Cancel pressed meanwhile asks "Cancel this Process?" 18
// pixels right of the dialog's left edge and 54 above its top; Yes sets the
// dialog's cancelled flag, which stays set until the next start, and further
// presses ask nothing. `cancelled` takes the flag's value unless it is
// already true.
void StepProgressDialog(int dialog, std::int32_t position, bool& cancelled);

void StopProgressDialog(int dialog);

// Stops the dialog when it leaves scope, on every path.
class ProgressDialogScope {
public:
    ProgressDialogScope(int dialog, std::string_view caption, std::int32_t position, std::int32_t maximum)
        : dialog_(dialog)
    {
        StartProgressDialog(dialog, caption, position, maximum);
    }
    ~ProgressDialogScope() { StopProgressDialog(dialog_); }
    ProgressDialogScope(const ProgressDialogScope&) = delete;
    ProgressDialogScope& operator=(const ProgressDialogScope&) = delete;

private:
    int dialog_;
};

}  // namespace zintu::common
