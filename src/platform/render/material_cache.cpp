// Materials kept for the whole run under a text key, so one variant is built (and its program compiled) once.
#include "platform/render/material_cache.h"

#include <vector>

namespace velmora {

namespace {
struct Store {
    std::map<std::string, std::shared_ptr<Material>> by_key;
    std::vector<std::string> order;
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

std::shared_ptr<Material> MaterialCache::get(const std::string& key, const std::function<std::shared_ptr<Material>()>& make) {
    auto& s = store();
    auto it = s.by_key.find(key);
    if (it != s.by_key.end()) return it->second;
    auto m = make ? make() : nullptr;
    if (!m) return nullptr;
    s.by_key.emplace(key, m);
    s.order.push_back(key);
    return m;
}

std::shared_ptr<Material> MaterialCache::find(const std::string& key) {
    auto& s = store();
    auto it = s.by_key.find(key);
    return it == s.by_key.end() ? nullptr : it->second;
}

size_t MaterialCache::size() { return store().by_key.size(); }

std::vector<std::string> MaterialCache::keys() { return store().order; }

}  // namespace velmora
