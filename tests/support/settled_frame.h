#pragma once
// When the window manager is done with a window: its frame encloses the
// client area (until the window is framed the frame reads 1x1 or as the
// client area) and has read the same for a while. No single reading
// decides: a busy window manager may frame, place and move a window again
// within milliseconds, and two readings 10 ms apart can agree before it has.
// Every X test waits by this one rule.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "wait_bound.h"

namespace zintu::testing {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
    // Strictly larger and around it: a frame with its title bar and borders.
    bool encloses(const ScreenRect& inner) const
    {
        return w > inner.w && h > inner.h && x <= inner.x && y <= inner.y && x + w >= inner.x + inner.w &&
               y + h >= inner.y + inner.h;
    }
};

// "x y w h", as the remote control gives a rectangle.
inline ScreenRect parseRect(const std::string& text)
{
    ScreenRect r;
    std::istringstream in(text);
    in >> r.x >> r.y >> r.w >> r.h;
    return r;
}

inline std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

struct FrameReading {
    ScreenRect frame;
    ScreenRect client;
};

// How long a frame must read the same, and how long a window manager is
// given at most, however busy the machine.
inline constexpr std::chrono::milliseconds frameHoldsStill{400};
inline constexpr std::chrono::seconds windowManagerBound = willHappenWithin;

// Reads until the frame encloses the client area, is `wanted` (a move the
// test made has arrived, say) and has read the same for frameHoldsStill;
// `pause` lets time pass (and, in the test's own process, events run).
// Nothing after windowManagerBound: the caller fails with the last reading.
inline std::optional<ScreenRect> settledFrame(
    const std::function<FrameReading()>& read, const std::function<void(std::chrono::milliseconds)>& pause,
    const std::function<bool(const ScreenRect&)>& wanted = [](const ScreenRect&) { return true; },
    ScreenRect* lastReading = nullptr)
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + windowManagerBound;
    std::optional<ScreenRect> candidate;
    clock::time_point since;
    for (;;) {
        const FrameReading now = read();
        if (lastReading != nullptr) *lastReading = now.frame;
        if (!now.frame.encloses(now.client) || !wanted(now.frame)) {
            candidate.reset();
        } else if (!candidate || !(*candidate == now.frame)) {
            candidate = now.frame;
            since = clock::now();
        } else if (clock::now() - since >= frameHoldsStill) {
            return candidate;
        }
        if (clock::now() >= until) return std::nullopt;
        pause(std::chrono::milliseconds(50));
    }
}

}  // namespace zintu::testing
