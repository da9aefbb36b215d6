// A GL context with no window at all (EGL surfaceless, Mesa): desktop GL 3.3 core or GLES 3.0.
#pragma once

#include <memory>
#include <string>

namespace velmora {

// The software rasteriser starts a thread per core of the machine, even when the process may only run on
// a few: with LP_NUM_THREADS unset, sets it to the cores this process may use. Call before the first
// context is made; a value the user set is kept.
void limit_rasteriser_threads();

class GlContext {
public:
    ~GlContext();
    // Null when EGL cannot give such a context (no driver).
    static std::unique_ptr<GlContext> create_surfaceless(bool es);
    bool make_current();
    bool is_es() const { return es_; }
    std::string renderer_name() const;

private:
    GlContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

}  // namespace velmora
