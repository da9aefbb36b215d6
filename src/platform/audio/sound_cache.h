// Sounds decoded once per run, by path. A file that failed to load is remembered as failed, so it is
// looked for once and then stays silent.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/sound.h"

namespace velmora {

class SoundCache {
public:
    // The cached sound, loading it on first use; nullptr when it cannot be loaded. loaded_now tells
    // whether this call touched the file.
    std::shared_ptr<const Sound> get(const std::string& path, bool* loaded_now = nullptr);
    bool contains(const std::string& path) const { return entries_.count(path) > 0; }
    // Why a path failed ("" when it loaded or was never asked for).
    std::string error(const std::string& path) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Sound> sound;
        std::string error;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace velmora
