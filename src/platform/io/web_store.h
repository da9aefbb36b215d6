// The web build's per-user folder lives in the browser's persistent store (mounted by the page's
// start-up script at the user folder); each finished atomic write copies the folder back to it.
#pragma once

namespace velmora::WebStore {

// Starts copying the user folder to the browser's store (one copy at a time; a write during a copy
// starts one more after it). Does nothing outside the web build.
void persist();

}  // namespace velmora::WebStore
