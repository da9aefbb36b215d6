// Recording stand-in of a fighter view: records its build and colouring, poses nothing.
#pragma once

#include <memory>
#include <string>

#include "game/director/view_service.h"

namespace velmora {

class CallLog;

class RecordingView : public FighterViewService {
public:
    explicit RecordingView(std::shared_ptr<CallLog> log) : FighterViewService("view"), log_(std::move(log)) {}
    bool has_palette_choice() const override { return true; }
    void build(const std::string& fid) override;
    std::vector<std::string> sync(const Fighter& f, double delta, double team_chi) override { return {}; }
    void hit_flash(const std::string& zone, int dir, const std::string& tier) override;
    std::string fid;

private:
    std::shared_ptr<CallLog> log_;
};

}  // namespace velmora
