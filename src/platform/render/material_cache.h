// Materials kept for the whole run under a text key, so one variant is built (and its program compiled) once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/material.h"

namespace velmora {

class MaterialCache {
public:
    // The material under `key`, made by `make` on first request.
    static std::shared_ptr<Material> get(const std::string& key, const std::function<std::shared_ptr<Material>()>& make);
    static std::shared_ptr<Material> find(const std::string& key);
    static size_t size();
    // Keys in order of first arrival.
    static std::vector<std::string> keys();
};

}  // namespace velmora
