// Recording stand-in of the sound player.
#include "game/sound/recording_sfx.h"

#include <algorithm>

#include "game/director/call_log.h"

namespace velmora {

namespace {
// Stands in for the sound player by writing each call to a shared CallLog under "sfx", with the
// operation name and its arguments in call order. Every operation goes through note, which does
// nothing when there is no log, so the object works without one.
void note(const std::shared_ptr<CallLog>& log, const char* op, Json args) {
    if (log) log->add("sfx", op, std::move(args));
}
}  // namespace

void RecordingSfx::play(const std::string& name, double pitch, double vol_db) {
    note(log_, "play", Json::array({name, pitch, vol_db}));
}
void RecordingSfx::hit(const std::string& tier, const std::string& zone, const std::string& kind) {
    note(log_, "hit", Json::array({tier, zone, kind}));
}
void RecordingSfx::swing(const std::string& fid, const std::string& tier, const std::string& kind) {
    note(log_, "swing", Json::array({fid, tier, kind}));
}
void RecordingSfx::voice(const std::string& fid, const std::string& kind) { note(log_, "voice", Json::array({fid, kind})); }
void RecordingSfx::move(const std::string& vfx, int phase) { note(log_, "move", Json::array({vfx, phase})); }
void RecordingSfx::element(const std::string& element, const std::string& kind) {
    note(log_, "element", Json::array({element, kind}));
}
void RecordingSfx::announce(const std::string& key) { note(log_, "announce", Json::array({key})); }
void RecordingSfx::music(const std::string& t) {
    note(log_, "music", Json::array({t}));
    // Kept even when no log is attached, so the last requested music can still be read.
    track = t;
}
void RecordingSfx::_set_duck(double db, double t) { note(log_, "_set_duck", Json::array({db, t})); }
void RecordingSfx::set_volume(const std::string& bus, double linear) {
    // Logs the clamped level, not the one passed in: 2.0 is recorded as 1.5 and -1.0 as 0.0, the
    // same limits the real player applies to finite levels.
    note(log_, "set_volume", Json::array({bus, std::clamp(linear, 0.0, 1.5)}));
}

}  // namespace velmora
