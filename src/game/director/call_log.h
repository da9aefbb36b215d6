// The record of every call the stand-in layers received, in order: service, operation, arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/io/json.h"
#include "platform/render/scene_math.h"

namespace velmora {

struct Call {
    std::string service;
    std::string op;
    Json args = Json::array();
    // {"args": [...], "op": ..., "service": ...}
    Json to_json() const;
};

// Floats of the scene as JSON, rounded to 6 decimals so 1.7f reads 1.7 in a log line.
Json json_of(float v);
Json json_of(Vec3 v);
Json json_of(Color c);

class CallLog {
public:
    void add(std::string service, std::string op, Json args = Json::array());
    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one service (and one operation when op is not empty).
    std::vector<Call> of(const std::string& service, const std::string& op = "") const;
    size_t count(const std::string& service, const std::string& op = "") const;
    void clear() { calls_.clear(); }
    // Whether recording is on; off, add() keeps nothing (the benchmark's steady state).
    bool enabled = true;

private:
    std::vector<Call> calls_;
};

}  // namespace velmora
