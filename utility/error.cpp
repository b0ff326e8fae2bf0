#include "pelk/error.h"

namespace pelk {

// Out of line so the error's type information lives once, in the library.
Error::~Error() = default;

}  // namespace pelk
