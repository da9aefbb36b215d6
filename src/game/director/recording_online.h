// Recording stand-in of the online session: it records each call and moves its state as a session
// would on its own side (no link is ever made, so no match starts from it).
#pragma once

#include <memory>

#include "game/director/online_service.h"
#include "platform/io/json.h"

namespace velmora {

class CallLog;

class RecordingOnline : public OnlineService {
public:
    explicit RecordingOnline(std::shared_ptr<CallLog> log) : OnlineService("online"), log_(std::move(log)) {}
    void tick() override {}
    void host(const std::vector<std::string>& team, bool easy, const std::string& stage, bool tag) override;
    void join(const std::string& code, bool easy) override;
    void watch(const std::string& code) override;
    void set_team(const std::vector<std::string>& team) override;
    bool host_tag() const override { return false; }
    void new_round(Match& m, int64_t n) override;
    void vote_rematch() override;
    void leave() override;
    void reset() override;
    std::vector<int64_t> spec_pairs(int64_t e, int64_t r) const override { return {}; }

private:
    void note(const char* op, Json args = Json::array());
    std::shared_ptr<CallLog> log_;
};

}  // namespace velmora
