// The shader keeper: sees every node added to the scene, puts all-unshaded geometry on a layer of its
// own that no light lights, holds one material per shader variant it meets (and those of the shader
// list file), and before each fight draws every variant not yet drawn under the fight's lighting.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/arena/arena_service.h"
#include "platform/io/json.h"

namespace velmora {

class App;
class Scene;
class Mesh;

class ShaderKeep : public ShaderKeepService {
public:
    static constexpr int FX_LAYER = 20;
    static constexpr uint32_t FX_BIT = 1u << (FX_LAYER - 1);

    // Hooks the scene's notice of added nodes at once (make it before any node it must see) and reads
    // the shader list file (assets/shader_warm.json when list_path is empty). With an app it scans
    // again at the end of the frame, compiles the warm draws' programs and reads its clock.
    explicit ShaderKeep(Scene& scene, App* app = nullptr, const std::string& list_path = "");
    ~ShaderKeep() override;
    const char* class_name() const override { return "ShaderKeep"; }

    void _keep(const MaterialPtr& m) override;
    int prewarm(const std::vector<Vec3>& spots, const std::string& lighting) override;
    void clear_warm() override;
    void process(double delta) override;

    // Descriptions and keys of materials; none of them needs a keeper.
    static Json props_of(const Material& m);
    static std::string key_of(const Material& m);
    static MaterialPtr from_props(const Json& d);
    static bool unlit(const Node* n);

    // The held variants in order of first arrival.
    const std::vector<std::pair<std::string, MaterialPtr>>& kept() const { return kept_; }
    const MaterialPtr* find(const std::string& key) const;
    const std::set<std::string>& warmed() const { return warmed_; }
    const std::vector<Node*>& warm_draws() const { return _warm; }
    // The end-of-frame scan of the nodes added this frame (run by the app, or by hand without one).
    void flush_scans();
    // Where diagnostics go; standard output when unset.
    std::function<void(const std::string&)> out;

    bool log_new() const;

private:
    void _on_node(Node* n);
    void _scan(Node* n);
    void _load_list(const std::string& path);
    void _audit();
    void _print(const std::string& line);

    Scene* scene_ = nullptr;
    App* app_ = nullptr;
    int hook_ = 0;
    std::vector<std::pair<std::string, MaterialPtr>> kept_;
    std::map<std::string, size_t> index_;
    std::set<std::string> warmed_;
    std::vector<Node*> _warm;
    std::vector<Node*> pending_;
    bool flush_queued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Mesh> warm_quad_;
    std::string _who;
    double audit_t_ = 0.0;
    int fx_add_lines_ = 0;
    std::set<std::string> lit_reported_;
};

}  // namespace velmora
