// Recording stand-in of the sound player: every operation is recorded, nothing is heard.
#pragma once

#include <memory>
#include <string>

#include "game/sound/sound_service.h"

namespace velmora {

// Lets code that expects a SoundService run with its calls recorded instead of played. The log is
// held only through a shared pointer, so a forward declaration is enough here.
class CallLog;

class RecordingSfx : public SoundService {
public:
    explicit RecordingSfx(std::shared_ptr<CallLog> log) : SoundService("sfx"), log_(std::move(log)) {}
    void play(const std::string& name, double pitch, double vol_db) override;
    void hit(const std::string& tier, const std::string& zone, const std::string& kind) override;
    void swing(const std::string& fid, const std::string& tier, const std::string& kind) override;
    void voice(const std::string& fid, const std::string& kind) override;
    void move(const std::string& vfx, int phase) override;
    void element(const std::string& element, const std::string& kind) override;
    void announce(const std::string& key) override;
    void music(const std::string& track) override;
    void _set_duck(double db, double t) override;
    void set_volume(const std::string& bus, double linear) override;

    // Updated by music alone; empty until its first call.
    std::string track;   // the music asked for last

private:
    // Shared with whoever reads the entries, so the log outlives this object if they keep it. May
    // be null.
    std::shared_ptr<CallLog> log_;
};

}  // namespace velmora
