// The touch layout editor's backdrop and heading, painted by the HUD under the touch layer's controls.
#include "game/hud/hud.h"

namespace velmora {

void Hud::_touch_layout() {
    HudCanvas* cv = canvas();
    if (!cv) return;
    const Vec2 vs = cv->size();
    cv->rect({0, 0, vs.x, vs.y}, {0.04f, 0.03f, 0.05f, 0.88f});
    _txt({0, 44.f}, "TOUCH CONTROLS LAYOUT", 30.f, GOLD, HAlign::Center, vs.x);
    _txt({0, 74.f}, "drag a control to move it  \u00B7  tap one, then SMALLER / BIGGER  \u00B7  ALL resizes every control",
         16.f, WHITE, HAlign::Center, vs.x);
}

}  // namespace velmora
