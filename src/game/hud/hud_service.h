// What the director asks of the HUD painter, the touch layer, the controller profiles and the scrolls
// content. The HUD painter is game/hud/hud.h; the recording stand-ins serve the director's tests and
// fill the layers whose painters come later.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/hud/pad_ui.h"   // the controller profiles in cycle order
#include "platform/render/node.h"
#include "platform/render/scene_math.h"

namespace velmora {

class Game;
class Fighter;

// A hit zone of the last painted frame: a rectangle in canvas units, a kind and an index.
struct HitZone {
    Rect2 r;
    std::string kind;   // "" for no zone
    int idx = 0;
    bool empty() const { return kind.empty(); }
};

// The painter of every screen and overlay. It repaints from the director's fields every frame and
// writes nothing of the director or the match: its only writes are its own hit-zone list. (Expired
// damage pops are skipped, not removed; the director keeps at most eight.)
class HudService : public Node {
public:
    using Node::Node;
    Game* game = nullptr;
    static constexpr int HOWTO_PAGES = 9;   // the how-to pages: the director only pages through them

    // An immediate repaint (the shader warm-up's card shows at once).
    virtual void repaint() = 0;
    // The zone of the last painted frame that holds the point, newest first; empty when none does.
    virtual HitZone zone_at(Vec2 point) const = 0;
    // Rows of the move list of a fighter in its current stance; 0 without a fighter.
    virtual int move_rows(const Fighter* fighter, bool easy) const = 0;
};

// The on-screen touch controls, drawn above the HUD.
class TouchService : public Node {
public:
    using Node::Node;
    Game* game = nullptr;
    // Whether it shows right after joining: a touch screen, or the user argument --touch.
    virtual bool visible_at_join() const = 0;
};

// The martial-arts scrolls content: which fighters have one, and how many pages it has.
class ScrollsService {
public:
    virtual ~ScrollsService() = default;
    virtual bool has_scroll(std::string_view fid) const = 0;
    virtual int pages(std::string_view fid) const = 0;   // 0 for an unknown id
};


}  // namespace velmora
