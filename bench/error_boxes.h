#pragma once
// Operations that report a failure only by a box: in a benchmark, an error
// box ends the run, so that a failed operation never reads as a figure.
// Every other box and question passes silently.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::bench {

class ErrorBoxesEndTheRun final : public platform::SilentDialogs {
public:
    bool showBox(platform::BoxKind kind, int x, int y, std::string_view text) override
    {
        if (kind != platform::BoxKind::Error) return SilentDialogs::showBox(kind, x, y, text);
        std::fprintf(stderr, "error box: %.*s\n", static_cast<int>(text.size()), text.data());
        std::abort();
    }
};

}  // namespace zintu::bench
