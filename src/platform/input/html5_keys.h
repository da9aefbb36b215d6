// The browser's physical key names (KeyboardEvent.code: "KeyA", "Digit1", "ArrowLeft") as our key positions.
#pragma once

#include <string_view>

namespace velmora::Html5Keys {

// The Key:: position of a code, or 0 for a code the game does not know.
int physical_of(std::string_view code);

}  // namespace velmora::Html5Keys
