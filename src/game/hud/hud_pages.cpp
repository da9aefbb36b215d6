// The HOW TO PLAY pages and the credits. The pages quote the default keys and buttons, not the
// player's own mapping; they are written to fit the how-to panel on the smallest canvas.
#include "game/hud/hud_pages.h"

namespace velmora {

// Holds the how-to pages and the credits as constant tables, each handed out by reference from a
// static accessor. A page is a title with its lines in reading order, and a credits row is a pair
// of texts for two columns. The drawing code takes its counts from the vectors and goes through
// them in order, so an entry's place here is its place on screen. It also fits the text to the
// panel, by wrapping the pages and by shrinking the credits.
const std::vector<HudPages::Page>& HudPages::HOWTO() {
    // Three blanks at the start of a line are a marker: _howto cuts off exactly three and indents
    // the rest by one and a half font sizes. An empty line is a spacer that still takes one row
    // and the gap after it. The font size follows from the panel's height and not from the amount
    // of text, so the length of the lines is what keeps a page inside. The title shares a 160-byte
    // buffer with the page numbers, and whatever goes beyond that is cut.
    static const std::vector<Page> pages = {
        {"THE BASICS",
         {"Move with A / D (or the left stick), jump with W, crouch with S. Hold away from your foe to block.",
          "Attacks: J light, K medium, L heavy, I special; U switches stance.",
          "   Pad: X / Y / B / A for light, medium, heavy and special, LB for stance.",
          "Attacks chain into each other: light into medium into heavy, and on into a special.",
          "Every fighter has six named combo strings: open the pause menu and read the MOVE LIST.",
          "Block low (hold down-back) against sweeps, and standing against jump-ins and overheads."}},
        {"SPECIALS + SUPERS (EASY CONTROLS)",
         {"EASY controls: the special key alone, or with a direction, gives a fighter's specials.",
          "A super spends 100 chi of the 300 the bar holds; chi fills as you hit and are hit.",
          "With a full bar your fighter can EVOLVE for a while: harder hits and an ultimate super.",
          "CLASSIC controls ask for the motions instead: quarter circles (236, 214) and dragon punches (623).",
          "   Change the scheme in SETTINGS, row CONTROLS."}},
        {"COUNTERS",
         {"Just guard: block at the last moment to recover sooner.",
          "Guard counter: forward + heavy while blocking (50 chi).",
          "Double-tap back to backstep, forward to dash.",
          "Hit a foe recovering from a miss: a punish, more damage.",
          "Jump at a wall and press up again to wall-jump.",
          "Parry: tap forward just as an attack lands.",
          "Reversals catch a strike and answer it at once.",
          "   Supers, grapples and projectiles cannot be reversed.",
          "Each fighter's counters are in its move list."}},
        {"LAUNCH \u00B7 JUGGLE \u00B7 WALL",
         {"A launcher lifts your foe into the air: follow up while they fall.",
          "Each combo can use the tornado spin only once.",
          "Hitting a foe in the start-up of their own attack is a COUNTER HIT: more damage and longer stun.",
          "Sidestep with up or down tapped twice to slip past straight attacks.",
          "   Sweeps, grabs and wide swings still track a sidestep.",
          "Drive a foe into the wall for a wall splat and a free follow-up.",
          "Tech roll: press a button as you land to roll up quickly.",
          "A fighter on the ground can be hit only once before they rise.",
          "Watch the wear on each body zone: a worn zone takes more damage."}},
        {"GRAPPLES",
         {"Press the grapple key (H, or LT on a pad) up close to clinch your foe.",
          "From the clinch, chain the attack keys into a clinch combo.",
          "Every fighter has a signature grapple: see the move list.",
          "Break a throw by pressing grapple as you are caught.",
          "Grabs beat blocks, strikes beat grabs, and blocks beat strikes."}},
        {"TAG BATTLE (2 v 2)",
         {"Press O (RB) to tag your partner in, P (RT) to call them in for an assist.",
          "The fighter on the bench slowly heals the red part of their health.",
          "A fighter who falls is exhausted, not dead: the team fights on with the other.",
          "In the gauntlet, benched fighters rest between matches.",
          "Body damage and worn zones carry over while a fighter stays in."}},
        {"WEAPON STANCE",
         {"Switch stance to draw your fighter's signature weapon; it costs 100 chi.",
          "Weapon moves and combos are listed in the move list under the weapon stance.",
          "A heavy hit can knock the weapon away: walk over it to pick it up.",
          "Every ranged attack has one escape: jump, duck or sidestep, as the cue shows.",
          "The weapon goes back when its time runs out or the round ends.",
          "Without the weapon, your fighter fights empty-handed as before."}},
        {"THE SOUL SEAL (STORY)",
         {"In the story, beating a foe unlocks the soul ring around your health bar.",
          "Seal a beaten foe's soul with a perfect press as the ring closes.",
          "Press TAG to call a sealed soul into the fight for a moment.",
          "Each soul can be called only so often, and only while your ring is charged.",
          "Souls stay in the story: versus, online and the gauntlet do not use them."}},
        {"THE LEGEND SEAL",
         {"When a round is decided with a heavy finish, the Legend Seal begins.",
          "Press the shown button as each ring closes on its mark.",
          "The closer your presses, the better the grade: bronze, silver or gold seal.",
          "",
          "That is everything: pick your fighter and start fighting!"}},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference. Its views point at string literals, which last as long; text put together at
    // run time would need an owner of its own.
    return pages;
}

// The first text of a pair is drawn in gold at the left and the second in white from 0.32 of the
// panel's width. Only the second is shrunk to its column, so the first has to be short enough to
// end before it.
const std::vector<std::pair<std::string_view, std::string_view>>& HudPages::CREDITS() {
    // The pair of empty texts is a spacer: it draws nothing but counts as a row. The count sets
    // the spacing, since 11 rows make 10 gaps that share the height, and a further row can tighten
    // them all. At least two rows are needed, because the spacing is divided by the count less
    // one.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"KESTRAVEN", "design, code, direction"},
        {"Engine", "our own C++ engine on SDL2 (zlib), libepoxy (MIT) and stb (public domain)"},
        {"Fighters", "bodies and motion made in code for this game"},
        {"Animation", "our own pose and clip code; no animation library"},
        {"Particles", "our own emitters; no particle pack"},
        {"Stages", "models and textures generated in code and by tools/"},
        {"Music + voices", "stand-ins made with SoX and eSpeak NG (GPL tools)"},
        {"Sound effects", "synthesised for this game"},
        {"Inspired by", "old tales of wandering martial heroes; every character is our own"},
        {"", ""},
        {"Thank you for playing!", "fonts: DejaVu (free licence), WenQuanYi subset (Apache-2.0)"},
    };
    // As with the pages, the reference stays valid and the rows cannot be changed through it.
    return rows;
}

}  // namespace velmora
