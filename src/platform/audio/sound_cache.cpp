// The per-run cache of decoded sounds.
#include "platform/audio/sound_cache.h"

namespace velmora {

std::shared_ptr<const Sound> SoundCache::get(const std::string& path, bool* loaded_now) {
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        if (loaded_now) *loaded_now = false;
        return it->second.sound;
    }
    Entry e;
    // The reason goes straight into the entry, which is stored whether or not loading worked. A
    // null sound thus marks a failed path, and later calls return it without reading the file
    // again.
    e.sound = Sound::load_ogg(path, &e.error);
    if (loaded_now) *loaded_now = true;
    return entries_.emplace(path, std::move(e)).first->second.sound;
}

std::string SoundCache::error(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? std::string() : it->second.error;
}

}  // namespace velmora
