// A headless arena for the builder tests: a scene holding one stage, and the stage's content by kind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arena/stage.h"
#include "platform/render/scene.h"

namespace velmora::test {

struct StageRig : ::testing::Test {
    Scene scene;
    Stage* st = scene.root()->add<Stage>();

    // The stage's content nodes of kind T; only those called `name` when one is given.
    template <class T>
    std::vector<T*> content(const std::string& name = "") const {
        std::vector<T*> out;
        for (const auto& c : st->_content->children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && (name.empty() || c->name == name)) out.push_back(t);
        return out;
    }
};

}  // namespace velmora::test
