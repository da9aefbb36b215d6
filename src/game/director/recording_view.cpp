// Recording stand-in of a fighter view.
#include "game/director/recording_view.h"

#include "game/director/call_log.h"

namespace velmora {

void RecordingView::build(const std::string& id) {
    // Kept so that later hit_flash entries can name the fighter.
    fid = id;
    // palette is read at this moment, so set it before build to have it logged.
    if (log_) log_->add("view", "build", Json::array({id, palette}));
}

void RecordingView::hit_flash(const std::string& zone, int dir, const std::string& tier) {
    if (log_) log_->add("view", "hit_flash", Json::array({fid, zone, dir, tier}));
}

}  // namespace velmora
