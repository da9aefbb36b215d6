// The quote tables: what each fighter says before a bout and after winning it.
#include "sim/lines.h"

namespace velmora {

namespace {
// Every shade leaves the ring with the same words: they were all emptied by the same hand.
constexpr std::string_view SHADE_LAST = "...he took... all of it... and left... this...";
}  // namespace

// Holds two parallel tables of quotes, one row per fighter id with two quotes each, and the
// lookups that read them. A caller passes the table it wants and an id to pick, which goes through
// of to find the row and then lets one draw of the caller's generator select a quote. Both tables
// are constant-initialized and never written, so the generator is the one thing a lookup can
// change.
constinit const Lines::Table Lines::INTRO = {{
    {"kapi", {"Catch me first. Then we can talk about hitting.", "My staff is longer than my patience. Lucky for you."}},
    {"bao", {"Root in the earth. Strike from the sky.", "Tiger in the arms, bear in the legs. Choose which you fear."}},
    {"mei", {"The shortest line between us belongs to me.", "One step closer. That is all I need."}},
    {"zui", {"Is the floor moving, or is it you? Ah, both.", "One more sip and I am ready. One more, I said."}},
    {"kalari", {"Lion above, serpent below. Watch one and lose to the other.", "My grandmother is watching. Do not disappoint her."}},
    {"lin", {"Breathe in, close the gate, begin.", "The crane stands on one leg all day. It never tires."}},
    {"yong", {"Count to three. You will not reach two.", "Watch the feet, they all say. Nobody ever manages it."}},
    {"long", {"I bow once. After that, my knees do the talking.", "Eight limbs. You seem to have brought four."}},
    {"she", {"Hear the drum? Good, then try to keep time.", "I play, you fight. We will see who enjoys it more."}},
    {"ba", {"Shield up, spear ready. Let the drums start.", "Quick hands from the beach. Patient heart from the city."}},
    {"wu", {"The sword is patient. So is the throw.", "I draw only when I must. You will know when."}},
    {"ying", {"I have carried heavier things than you up steeper hills.", "Salt the ring, stamp twice, and then we shall see."}},
    {"tai", {"Push if you like. I will be somewhere else.", "Softly now. The hard part comes later."}},
    {"sh_silat", {"...the tiger... still waits... in the grass...", "...a name... I had a name... once..."}},
    {"sh_zulu", {"...stick and shield... the herd... where is the herd...", "...the drums... stopped... so long ago..."}},
    {"sh_sambo", {"...grip... hold... never let... go...", "...snow... so much... snow..."}},
    {"sh_lucha", {"...the mask... who wears... the mask now...", "...the crowd... I still hear... the crowd..."}},
}};

// Carries the same seventeen ids as INTRO. Lookups go by id, so row order means nothing to them,
// but a new fighter needs a row in both tables and a larger row count in Table. In each shade's
// row the second quote is the shared closing line.
constinit const Lines::Table Lines::WIN = {{
    {"kapi", {"Over here! Come back when you have grown a tail.", "Master says be humble. I am humbly better."}},
    {"bao", {"Ten years of iron rings. Your ribs never stood a chance.", "Get up slowly. The floor, at least, is honest."}},
    {"mei", {"You wasted motion. I did not.", "Simple things, done without doubt."}},
    {"zui", {"I meant to fall there. Mostly.", "You fought well. There were two of you, and both fought well."}},
    {"kalari", {"The body is a blade. Yours wants sharpening.", "My lamp is still lit. Yours went out."}},
    {"lin", {"One strike, one lesson. You may keep them both.", "My hands are steady. Look at yours."}},
    {"yong", {"Beautiful, and it landed. Perfect.", "Write that kick down. You will want to remember it."}},
    {"long", {"Thank you for the bout. Now sit down.", "The clinch is a conversation. You lost the argument."}},
    {"she", {"You stopped moving. The music never does.", "Upside down, I could still see you coming."}},
    {"ba", {"Short punches, long stories. You are in one now.", "Stay down, friend. The tide comes in either way."}},
    {"wu", {"Your balance left before you did.", "Clean. As it should be."}},
    {"ying", {"Up you get. A good bout deserves a good meal.", "You pushed the mountain. The mountain pushed back."}},
    {"tai", {"You brought strength. I brought nothing, and it was enough.", "Rest. Even water must be still to grow clear."}},
    {"sh_silat", {"...the water... remembers... the shape...", SHADE_LAST}},
    {"sh_zulu", {"...the herd... is safe... for now...", SHADE_LAST}},
    {"sh_sambo", {"...pinned... like me... like me...", SHADE_LAST}},
    {"sh_lucha", {"...one... two... three... then dark...", SHADE_LAST}},
}};

// The result is a view into the table passed in, not a copy, so it stays valid only as long as
// that table does. INTRO and WIN live for the whole program.
std::span<const std::string_view> Lines::of(const Table& table, std::string_view fid) {
    // The row is bound by reference because the returned span points into it; a copied row would
    // die with the loop and leave the span dangling.
    for (const auto& row : table)
        if (row.fid == fid) return row.quotes;
    return {};
}

// Advances the generator once for a known id, so callers that need repeatable results must make
// the same calls in the same order.
std::string_view Lines::pick(const Table& table, std::string_view fid, Rng& rng) {
    const auto quotes = of(table, fid);
    if (quotes.empty()) return "...";
    // With two quotes a draw of 7 gives 7 % 2 = 1, the second quote. The empty case has returned
    // above, so the divisor is not zero here.
    return quotes[rng.next_u32() % quotes.size()];
}

}  // namespace velmora
