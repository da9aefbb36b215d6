// Copies of the user folder to the browser's store.
#include "platform/io/web_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A single flag remembers writes made during a copy, so five of them still cause one more copy.
EM_JS(void, vl_store_persist, (), {
    if (typeof IDBFS === "undefined" || !Module.vlStoreMounted) return;
    var s = Module.vlStore || (Module.vlStore = {busy: false, again: false});
    if (s.busy) { s.again = true; return; }
    var run = function() {
        s.busy = true;
        // Cleared before the copy starts, so a write that comes while it runs is noticed when it
        // ends.
        s.again = false;
        FS.syncfs(false, function(err) {
            s.busy = false;
            if (err) console.warn("files: could not save to the browser's store: " + err);
            if (s.again) run();
        });
    };
    run();
});
#endif

namespace velmora::WebStore {

void persist() {
#ifdef __EMSCRIPTEN__
    vl_store_persist();
#endif
}

}  // namespace velmora::WebStore
