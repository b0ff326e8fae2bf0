#pragma once
// The hourglass, shown for the length of an export or import.

namespace zintu::operations::interchange {

// The hourglass for the while.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zintu::operations::interchange
