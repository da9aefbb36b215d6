// Recording stand-ins of the HUD, the touch layer and the scrolls content. The HUD stand-in paints a
// plain title card (the game's name and the current screen) so a window shows the director running.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/hud/hud_service.h"

namespace velmora {

class CallLog;

class RecordingHud : public HudService {
public:
    explicit RecordingHud(std::shared_ptr<CallLog> log) : HudService("hud"), log_(std::move(log)) {}
    void repaint() override;
    HitZone zone_at(Vec2 point) const override { return {}; }
    int move_rows(const Fighter* fighter, bool easy) const override { return 0; }
    void process(double delta) override;

private:
    void _paint();
    std::shared_ptr<CallLog> log_;
};

class RecordingTouch : public TouchService {
public:
    explicit RecordingTouch(std::shared_ptr<CallLog> log) : TouchService("touch"), log_(std::move(log)) {}
    bool visible_at_join() const override;

private:
    std::shared_ptr<CallLog> log_;
};

// The thirteen selectable fighters each have a six-page scroll.
class StandInScrolls : public ScrollsService {
public:
    bool has_scroll(std::string_view fid) const override;
    int pages(std::string_view fid) const override { return has_scroll(fid) ? 6 : 0; }
};

}  // namespace velmora
