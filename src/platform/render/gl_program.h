// GL shader programs compiled from one source for GLSL 330 core or GLSL ES 300, cached by a text key.
// Internal to the platform: GL types appear as plain integers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace velmora {

struct GlProgram {
    unsigned id = 0;
    std::unordered_map<std::string, int> locs;
    int loc(const std::string& name);
    int fixed[64];  // frequently used uniforms, resolved once (see render.cpp)
    bool fixed_ready = false;
};

class ProgramCache {
public:
    explicit ProgramCache(bool es) : es_(es) {}
    ~ProgramCache();
    // The version and precision lines that open every stage.
    static std::string prelude(bool es);
    // The cached program of `key`, compiling it from these stage bodies on a miss. Null on compile errors
    // (logged once per key).
    GlProgram* get(const std::string& key, const std::string& vs, const std::string& fs);
    GlProgram* find(const std::string& key);
    size_t size() const { return progs_.size(); }
    int compiles() const { return compiles_; }
    size_t failures() const { return failed_.size(); }
    bool is_es() const { return es_; }
    // Compiles one stage only; true when it compiles (log filled otherwise).
    bool compile_stage(const std::string& body, bool fragment, std::string* log) const;

private:
    bool es_;
    std::map<std::string, std::unique_ptr<GlProgram>> progs_;
    std::map<std::string, bool> failed_;
    int compiles_ = 0;
};

}  // namespace velmora
