// The story ladder's rules, and its words: the opening, the boss, and one route per fighter.
#include "sim/story.h"

#include <algorithm>

#include "sim/rng.h"

namespace velmora {

using PT = Story::PageText;

// Five pages of plain text with no speaker stored, so the code that shows them has to supply one.
// constinit makes the build fail if the table ever needs run-time initialisation, which keeps it
// readable from another static initialiser. The length is fixed in the header: a sixth string will
// not compile, but removing one leaves a silent empty page at the end.
constinit const std::array<std::string_view, 5> Story::INTRO = {
    "Forty years ago a man named Zhan walked from school to school and asked each master for a single "
    "bout. He never lost, and he never left with empty hands: every art he beat, he kept.",
    "He took the blades and the grips, the sticks and the leaps, the stances of the islands and the "
    "holds of the snow. The masters he beat did not die. They were left as shades, still fighting, with "
    "nothing inside the guard.",
    "I was the last master on his road, and I could not beat him. I could only be so soft that he found "
    "nothing to take. While he grasped at nothing, seven of us bound him in chains beneath the seal "
    "stones.",
    "But stone forgets. For three winters now the seal has cracked a little more, and I am an old man "
    "with one good push left in him.",
    "So I have called the Legends Tournament. Whoever stands last will stand beside me at the stones "
    "when they give way. Come, then. Show me your art, before he asks to see it.",
};

// One line serves all four entries of SHADES. pre_lines() returns it without looking at which
// shade was drawn, so the wording must stay true of each of them.
constinit const Story::PageText Story::SHADE_LINE = {
    "heng",
    "That is no fighter. It is the shape a master left behind when Zhan took the art and forgot to take "
    "the anger. Put it to rest. It has waited long enough for someone to ask it for a bout.",
};

// Indexed by phase and tied to the ladder: pre_lines() shows entry 0 at ZHAN_AT (idx 5, where
// opponents() gives "zhan") and entry 1 at idx 6 (where it gives "zhan2"). Swapping the entries
// would put the second phase's speech before the first. The outer pair of braces is for
// std::array, the inner pair for the array it wraps.
constinit const std::array<Story::PageText, 2> Story::ZHAN_LINES = {{
    {"zhan",
     "Forty years under a stone, and at last a visitor. Come closer. I have not tasted a "
     "new art since the chains went on, and I am very, very hungry."},
    {"zhan",
     "Enough. The stones are gravel and so are my manners. Everything I ever took, I will give back to "
     "you now, all at once."},
}};

// A bare string_view rather than a PageText, so it carries no speaker and the code that displays
// it must name one.
constinit const std::string_view Story::ZHAN_BEATEN =
    "So this is how it feels, to have nothing left to take. Keep your art, then. It was never mine to "
    "hold.";

namespace {

// kapi
constexpr PT KAPI_TALK[] = {
    {"kapi", "Bao! I kept the middle of the bridge warm for you. The edges are for pigeons and losers."},
    {"bao", "Monkey. Your master fed you rice and riddles while mine fed me iron rings. Off my bridge."},
    {"kapi", "Your bridge? I was sitting on it first. Sitting counts."},
    {"bao", "Then stand up. The tiger does not bargain with the branch it is about to break."},
};
// One string is one page of ending(). The array length is deduced and Route holds it as a span, so
// pages can be added or removed here without touching the header. The array has to keep static
// storage, as constexpr at namespace scope gives it, because the span in ROUTES only points here.
constexpr std::string_view KAPI_END[] = {
    "With Zhan flat among the broken stones, Kapi perched on the tallest of them, as he perched on every "
    "high place: as if he had been there first.",
    "Heng named him guardian of the seal. Kapi accepted, on the one condition that the guardian's house "
    "have a very tall roof.",
    "Pilgrims say the stones are watched by a monkey with a staff, who drops peach stones on anyone who "
    "climbs the path with bad intentions.",
};

// bao
constexpr PT BAO_TALK[] = {
    {"bao", "Kapi. Heng's little monkey. They say you dodge so much you have forgotten how a hit feels."},
    {"kapi", "And they say you stand so still that birds nest in your hair. Shall we find out which story "
             "is true?"},
    {"bao", "Both. Hold still, monkey, and learn what a tiger's claw remembers."},
};
constexpr std::string_view BAO_END[] = {
    "Bao planted his father's banner in the rubble of the seal, on the spot where Zhan had broken its pole "
    "forty years before.",
    "He opened a school at the foot of the mountain. The first rule on its wall reads: root first, strike "
    "second, boast third, and only a little.",
    "Kapi visits on feast days to steal dumplings. Bao pretends not to notice, and sets out two extra "
    "bowls.",
};

// mei
constexpr PT MEI_TALK[] = {
    {"lin", "Mei. You came a long way to stand one step from my fist."},
    {"mei", "One step is where I like you. Any further and you waste my time; any nearer and you waste "
            "yours."},
    {"lin", "Then we will waste nothing. One breath, one strike. Sanchin does not take back what it gives."},
};
constexpr std::string_view MEI_END[] = {
    "Mei did not celebrate. She swept the broken seal stones into a tidy heap, because a mess in the "
    "courtyard is a mess in the mind.",
    "Heng offered her the title of champion. She asked for the tournament's records instead, and spent a "
    "winter correcting them.",
    "In spring she and Lin began to train together every morning, one step apart, never further.",
};

// zui
constexpr PT ZUI_TALK[] = {
    {"she", "Hey, drinker! They told me the Drunken Fist was dead. You only look half dead."},
    {"zui", "Half is plenty. The other half is resting. Do you dance or do you fight, friend with music in "
            "the feet?"},
    {"she", "Where I come from there is no difference. Keep up, if your legs still remember which way is "
            "down."},
    {"zui", "They forgot long ago. That is why they never fall where you expect."},
};
constexpr std::string_view ZUI_END[] = {
    "Zui toasted the fallen seal with the last jar from his cart. Then, to everyone's surprise, he poured "
    "it out over the stones for his old teacher.",
    "He took no title. He took a small inn on the river road, whose sign reads: no fighting indoors; "
    "outdoors, one round, loser pays.",
    "Su passes through every summer with a drum, and the inn's floorboards have never been the same.",
};

// kalari
constexpr PT KALARI_TALK[] = {
    {"yong", "Nila of the south. I have seen your leaps. Very high. Very slow to come down."},
    {"nila", "And I have seen your kicks, Yong. Very fast. Very fond of the mirror."},
    {"yong", "A kick should be beautiful. Beautiful and landed is a lesson. Ugly and landed is only an "
             "accident."},
    {"nila", "Then let me show you the lion and the serpent. One of them is never beautiful, and it always "
             "lands."},
};
// The route id and the speaker key differ for this fighter: the route is found under "kalari",
// while her talk pages use "nila". Passing a page's speaker to route() therefore does not work in
// general; route("nila") is nullptr.
constexpr std::string_view KALARI_END[] = {
    "When the last seal stone split, a small brass lamp rolled out of the rubble. Nila knew it at once: it "
    "had been her grandmother's.",
    "She carried it home across the sea and lit it in her kalari, where it has burned without oil ever "
    "since.",
    "Yong came the next year to learn the serpent. He still kicks too high, she says, but now he comes down "
    "faster.",
};

// lin
constexpr PT LIN_TALK[] = {
    {"mei", "Lin. You stand like a door that has been nailed shut."},
    {"lin", "And you stand like a knife that wants to be a door. I have come a long way to see which one "
            "opens."},
    {"mei", "Neither opens. One of us simply ends up on the other side."},
};
constexpr std::string_view LIN_END[] = {
    "Lin stood over the shattered seal in sanchin, breathing slowly until her hands stopped shaking. Only "
    "then did she let herself sit.",
    "She went home to the harbour and opened the dojo to anyone willing to carry a stone across the yard "
    "and back.",
    "Every new year a letter comes from Mei, listing Lin's mistakes in their bout. Lin reads it twice and "
    "answers with a longer list.",
};

// yong
constexpr PT YONG_TALK[] = {
    {"nila", "So you are the prodigy. The banner outside says no one has ever touched you."},
    {"yong", "The banner is modest. No one has ever touched me twice."},
    {"nila", "My art begins with the feet too. It simply ends with the elbow, the knee and the floor."},
    {"yong", "Then watch closely, Nila. In mine it ends before you reach the floor."},
};
constexpr std::string_view YONG_END[] = {
    "Yong finished Zhan with the kick he had practised every morning since he was six. For once nobody was "
    "watching, and he found he did not mind.",
    "He took down the banner with his name on it and hung a plain white one over his school gate.",
    "He still counts his fights, but now he counts his lessons too, and the second number grows faster.",
};

// long
constexpr PT LONG_TALK[] = {
    {"kwame", "Nak! Brother of the gloves. They say your shins could fell a palm tree."},
    {"nak", "Only a young one, Kwame. The old trees are like you: hard to move, and loud when they finally "
            "fall."},
    {"kwame", "Loud? At home we say the drum is loud so the fighter can be quiet. Come, let my hands do the "
              "talking."},
    {"nak", "Then listen to my knees. They say only one thing, and they say it once."},
};
constexpr std::string_view LONG_END[] = {
    "Nak knelt beside the fallen Zhan and, as his first trainer taught him, thanked his opponent for the "
    "bout. Zhan, to everyone's surprise, thanked him back.",
    "He went home to his village and fought three more times, and every purse went to rebuild the temple "
    "where he had first learned to bow before a fight.",
    "Kwame sends him a pair of gloves every year, and Nak sends back a pair of shin pads. Neither has ever "
    "worn the other's gift.",
};

// she
constexpr PT SHE_TALK[] = {
    {"zui", "Ah, the dancer! Careful, friend. I have been falling down for thirty years, and I am very good at "
            "it."},
    {"su", "And I have been upside down for twenty. Let us see who finds the floor first, old man."},
    {"zui", "The floor always finds me. It is a loyal floor. Yours keeps running away from you."},
    {"su", "It is not running, it is the ginga. Stand still a moment and the music will show you where to "
           "fall."},
};
constexpr std::string_view SHE_END[] = {
    "Su drummed the last rhythm of the tournament on the broken seal stones, and Heng, who had not danced "
    "in forty years, tapped one foot.",
    "Back across the ocean Su opened a circle in the market square, where anyone may step in to play and "
    "nobody may leave it sad.",
    "Zui sends a jar of wine every harvest. Su sends back a new song about him, each a little less "
    "flattering than the last.",
};

// ba
constexpr PT BA_TALK[] = {
    {"nak", "Kwame. Your guard is a wall with a door painted on it. Where do I knock?"},
    {"kwame", "Knock anywhere, Nak. The shield answers every visitor, and the spear sees them out."},
    {"nak", "Then I will not knock. Where I learned, we come in through the roof."},
};
constexpr std::string_view BA_END[] = {
    "Kwame threw the last punch of the Legends Tournament, a short right hand no wider than a coin, and the "
    "seal stones settled like a crowd sitting down.",
    "He went home to the beach and built a gym from driftwood and the winner's purse. Its doors have no "
    "locks, and its ring has no ropes.",
    "When children ask him what Zhan was like, he says: strong, sad, and slow to learn that a guard is for "
    "keeping something, not for taking it.",
};

// wu
constexpr PT WU_TALK[] = {
    {"burged", "Swordsman! I wrestle bulls on the steppe and giants on the clay. What do I do with a man "
               "who hides behind a blade?"},
    {"hayato", "Nothing, Burged. The blade stays in its sheath until it is needed, and my hands will do for "
               "you."},
    {"burged", "Good! Then come and take my belt, little knife, if your throws reach that far."},
    {"hayato", "A throw reaches as far as your weight. And you, my friend, have brought a great deal of "
               "it."},
};
constexpr std::string_view WU_END[] = {
    "Hayato cut the last chain of the seal with one clean stroke, and sheathed his sword for what he "
    "decided would be the final time.",
    "He hung the blade in the courtyard shrine beside the names of the seven who bound Zhan, and added an "
    "eighth name beneath them: his own teacher's.",
    "He teaches judo now, in a hall with a very soft floor. Burged visits each winter and is thrown exactly "
    "once per visit, by agreement.",
};

// ying
constexpr PT YING_TALK[] = {
    {"hayato", "Burged of the steppe. They say you have never been taken off your feet."},
    {"burged", "Once. A horse sat on me. The horse apologised, and we are still friends."},
    {"hayato", "Then I will try not to sit on you. A throw needs only the right moment, and I have waited "
               "a long time for mine."},
    {"burged", "Wait a little longer, swordsman. The mountain is patient, and I am heavier than the "
               "mountain."},
};
constexpr std::string_view YING_END[] = {
    "Burged lifted the beaten Zhan onto his shoulders and carried him down the mountain, because that is "
    "what one does for a beaten opponent.",
    "In a meadow at the foot of the path he set him down and said: now you belong to nobody, and that is a "
    "good way to begin.",
    "He rode home to the steppe with the tournament banner for a saddle blanket. The horses approve.",
};

// tai
constexpr PT TAI_TALK[] = {
    {"kapi", "Master! You said you were too old for the tournament. You said it this morning. Twice."},
    {"heng", "I am too old, Kapi. That is why I must be quick about it. Stand in front of me."},
    {"kapi", "I have stood behind you for nine years. It seems rude to start now."},
    {"heng", "Rudeness is the last lesson. Push, and find out whether I am still here."},
};
// Four pages where the other endings have three. That needs no special case, because ending()
// walks the whole span whatever its length.
constexpr std::string_view TAI_END[] = {
    "Heng stood over Zhan as he had forty years before. This time there was no seal to set, and no need "
    "of one.",
    "He sat down beside his old enemy on the broken stones, and the two of them watched the sun go down "
    "without saying very much.",
    "In the morning he gave his robe to Kapi, his sash to the tournament, and his seat by the gate to "
    "whoever would sweep the courtyard.",
    "They say he still pushes hands at dawn at the foot of the mountain with anyone who comes, and that no "
    "one has yet found where his strength begins.",
};

}  // namespace

// Fields are positional: fid, why, rival, talk, reveal, ending. Since why, rival and reveal are
// all string_views, swapping two of them still compiles. Each rival must be the fid of a real
// fighter, because opponents() returns it as an id. Rivals are mutual pairs except for "tai",
// whose rival "kapi" is paired with "bao". Keep all 13 entries filled: a missing one would be
// zero-initialised with an empty fid, and route("") would then match it instead of returning
// nullptr.
constinit const std::array<Story::Route, 13> Story::ROUTES = {{
    {"kapi",
     "Kapi. You came over my wall again, staff first. Nine years I taught you, and you still take a gate "
     "as an insult. Good. Zhan will not use the gate either.",
     "bao", KAPI_TALK,
     "Bao sinks to one knee, grinning through a split lip, and points past Kapi to the ridge. Something "
     "has watched the bout from up there since dawn: it moves like a master and breathes like a grave.",
     KAPI_END},
    {"bao",
     "Bao. Your father carried this tournament's banner once, and Zhan broke its pole across his knee. "
     "You need not carry that. But I see you have brought the banner.",
     "kapi", BAO_TALK,
     "Kapi tumbles off the rope bridge and comes up pointing past Bao's shoulder. On the far cliff stands a "
     "figure without a face, holding a stance that no living school still teaches.",
     BAO_END},
    {"mei",
     "Mei. You asked me three questions at the gate, and none was about the prize: how long, how near, how "
     "sure. The centreline is short, and so is our time.",
     "lin", MEI_TALK,
     "Lin bows from the ground, as her teacher taught her. As Mei returns the bow, the lanterns round the "
     "courtyard gutter out one by one, and something cold steps into the circle where Lin stood.",
     MEI_END},
    {"zui",
     "Zui. You arrived asleep on a cart of wine jars and told my guards you were the delivery. You stagger "
     "beautifully for a man who has been sober since Zhan took his teacher.",
     "she", ZUI_TALK,
     "Su rolls out of the last escape and lies laughing on the stones. Zui offers his gourd; it is empty, "
     "and from the dark beyond the torches comes an answering laugh that no living throat could make.",
     ZUI_END},
    {"kalari",
     "Nila. Your grandmother held the east stone when we bound Zhan, and she never came home. You have her "
     "stance and, I am told, her patience, which is to say none at all.",
     "yong", KALARI_TALK,
     "Yong lands badly for the first time in years and stays down, staring at the sky. In the hush, Nila "
     "hears her grandmother's war cry from the mountain path, and knows it is not her grandmother who "
     "cries it.",
     KALARI_END},
    {"lin",
     "Lin. You walked here from the harbour in your training belt, and the dock hands talk of nothing else. "
     "Sanchin keeps the body closed. Keep the mind open, or Zhan will find the door.",
     "mei", LIN_TALK,
     "Mei steps back from the circle and, for once, says nothing. A fog rolls up off the harbour road, and "
     "in it walks a figure that moves like water and leaves no footprints.",
     LIN_END},
    {"yong",
     "Yong. You arrived with two drummers and a banner bearing your own name, and promised to win every "
     "bout inside a minute. I admire the confidence. So will Zhan, for about that long.",
     "kalari", YONG_TALK,
     "Nila rolls clear of the last kick and raises a hand: enough. As she rises, the torchlight throws a "
     "second shadow beside Yong's, long-armed and faceless, and it bows to him the way a fighter bows "
     "before a bout.",
     YONG_END},
    {"long",
     "Nak. You bowed to the four corners of my courtyard before you entered, and then asked me where the "
     "ring was. This is the ring. So is the road, and so is the mountain. Zhan fights everywhere.",
     "ba", LONG_TALK,
     "Kwame laughs from the floor and pats his belly: one more round and he would have had you. Then his "
     "smile fades. Behind Nak, at the edge of the torchlight, something waits in a stance of a master forty "
     "years gone.",
     LONG_END},
    {"she",
     "Su. You crossed an ocean to play in my courtyard, and the drum on your back has not stopped since you "
     "arrived. Keep playing. Zhan hates anything he cannot catch.",
     "zui", SHE_TALK,
     "Zui topples back onto a wine jar and is asleep on it at once, or seems to be. In the quiet, Su's drum "
     "beats twice by itself, and from the gate an answering rhythm comes, played by hands that belong to "
     "nobody.",
     SHE_END},
    {"ba",
     "Kwame. You shadowboxed the whole climb up my mountain and are not even breathing hard. At home you "
     "fight on the beach with the sea at your back, I hear. Here the sea is Zhan, and it is rising.",
     "long", BA_TALK,
     "Nak drops to his knees and bows the old bow, gloves together. When Kwame looks up to answer it the "
     "crowd has gone silent, and at the end of the bridge stands a fighter made of smoke who was there "
     "before the crowd arrived.",
     BA_END},
    {"wu",
     "Hayato. You carry two arts and one sword, and you have polished all three for this day. Zhan kept a "
     "blade like yours in his collection once. He never learned to draw it properly.",
     "ying", WU_TALK,
     "Burged lies flat on his back, laughing at the clouds. As Hayato offers a hand, the wind carries the "
     "sound of a second blade leaving its scabbard somewhere behind the gate, where no living swordsman "
     "stands.",
     WU_END},
    {"ying",
     "Burged. You walked up my mountain carrying a calf because it looked tired. I like you already. Zhan "
     "will not: he understands only the strength that takes, never the strength that carries.",
     "wu", YING_TALK,
     "Hayato lands on the clay with a sound like a temple bell. As Burged helps him up, the salt of the ring "
     "turns black beneath their feet, and across the courtyard a wrestler with no face stamps the ground "
     "in greeting.",
     YING_END},
    {"tai",
     "Well, old man. You called this tournament, and now you stand in its line with the young ones. So be "
     "it. A teacher who will not test himself has stopped teaching.",
     "kapi", TAI_TALK,
     "Kapi falls the way Heng taught him, rolling, and comes up grinning. Then the grin goes. On the ridge "
     "stands a shape Heng once knew by name, a friend lost to Zhan forty years ago, still holding its guard.",
     TAI_END},
}};

// A linear scan by exact id. The pointer refers to the constant table, so it stays valid for the
// whole program and the caller must not delete it.
const Story::Route* Story::route(std::string_view fid) {
    // The loop variable has to be a reference: the address of r is returned, and with a copy it
    // would dangle as soon as the loop ended.
    for (const auto& r : ROUTES)
        if (r.fid == fid) return &r;
    // Also the result for the empty fid that setup() leaves when the team is empty. rival(),
    // pre_lines(), reveal() and ending() each test for this null and return something empty
    // instead.
    return nullptr;
}

// Keeps the player's own fighters out of the drawn foes and out of the pool fill. Both setup() and
// opponents() rely on it, and it reads the stored team, so team must be assigned first.
bool Story::_in_team(std::string_view id) const {
    // Exact comparison of ids; an empty team matches nothing.
    return std::find(team.begin(), team.end(), id) != team.end();
}

// Starts a run from scratch and must come before the other methods are asked about it. The same
// team, seed and pool give the same foes and shade. The order of the pool counts too, because the
// draws pick positions in a list built in pool order.
void Story::setup(const std::vector<std::string>& team_ids, uint64_t seed, const std::vector<std::string>& pool) {
    // Assigned before anything else, since fid, rival() and _in_team() below all depend on it.
    team = team_ids;
    // The first team member leads the run, and that fighter's route supplies the rival and the
    // pages. The empty test is needed because front() on an empty vector is undefined behaviour.
    fid = team.empty() ? std::string() : team.front();
    idx = 0;
    cleared = false;
    // Without this a second run would keep the old foes: the draw loop stops at three, so a full
    // list from the previous run would never be replaced.
    foes.clear();
    // Needs the new fid. The rival is kept out of the draw because that fighter already leads the
    // fight at RIVAL_AT and would otherwise lead two fights.
    const std::string riv = rival();

    // A generator of the set-up's own: the draws below are the whole of the run's randomness.
    Rng rng(seed);
    // Candidates stay in pool order, which the seeded draw depends on. Changing this to a sorted
    // or hashed container would change the foes a given seed produces.
    std::vector<std::string> cand;
    // An id the pool lists twice is one candidate: the foes must be distinct.
    for (const auto& id : pool)
        if (!_in_team(id) && id != riv && id != "tai" && std::find(cand.begin(), cand.end(), id) == cand.end())
            cand.push_back(id);
    // Draws up to three foes without replacement. A short pool ends the loop early, so foes may
    // hold zero to three ids and readers must not assume three. The empty test also keeps the
    // upper bound below from becoming -1.
    while (foes.size() < 3 && !cand.empty()) {
        // The bound shrinks with the list: with five candidates the draws use 0 to 4, then 0 to 3,
        // then 0 to 2.
        const auto k = static_cast<size_t>(rng.range(0, static_cast<int64_t>(cand.size()) - 1));
        foes.push_back(cand[k]);
        // Removing the pick is what makes the foes distinct, given that cand holds no duplicates.
        // A plain erase keeps the remaining order, which the next draw relies on.
        cand.erase(cand.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Drawn after the foes, so the number of foe draws before it affects which shade a seed gives;
    // moving this line would change existing seeds' results. The bound 3 is the last index of the
    // four SHADES and has to change with that array.
    shade = std::string(SHADES[static_cast<size_t>(rng.range(0, 3))]);
}

// Looked up from fid on each call rather than stored, so it follows setup() at once. An empty
// string means the lead has no route, and callers test for that before using it as an id.
std::string Story::rival() const {
    const Route* r = route(fid);
    return r ? std::string(r->rival) : std::string();
}

// Builds the other side for the current fight: a lead chosen by idx, then pool members in order
// until there are n. With team {kapi}, foes {mei, lin, zui}, idx 1, n 3 and a pool starting kapi,
// bao, mei, the result is lin, bao, mei. It may be shorter than n when the pool runs out. Being
// const and free of draws, it gives the same answer when a fight is repeated.
std::vector<std::string> Story::opponents(int64_t n, const std::vector<std::string>& pool) const {
    // The boss fights alone whatever n is. Testing with >= also covers idx 7, where a cleared run
    // rests, so that still yields "zhan2" rather than falling through to the drawn foes.
    if (idx >= ZHAN_AT) return {idx == ZHAN_AT ? "zhan" : "zhan2"};
    // Also a single opponent regardless of n.
    if (idx == SHADE_AT) return {shade};
    std::vector<std::string> out;
    if (idx == RIVAL_AT) {
        // The rival leads this fight and is not checked against the team: a team of kapi and bao
        // still meets bao here.
        if (const std::string riv = rival(); !riv.empty()) out.push_back(riv);
    } else if (!foes.empty()) {
        // Reached only for fights 0 to 2, which normally take foes 0 to 2. The modulo covers a
        // short draw: with two foes, fight 2 wraps round to foes[0] instead of reading past the
        // end.
        out.push_back(foes[static_cast<size_t>(idx) % foes.size()]);
    }
    // With no foe drawn (a pool that left no candidate) the pool fill below supplies the lead.
    for (const auto& id : pool) {
        // The lead already counts towards n, so with n of 1 and a lead present nothing is added.
        // The check comes before the push, which keeps the fill from overshooting.
        if (static_cast<int64_t>(out.size()) >= n) break;
        // The search in out stops the lead from appearing twice and also absorbs ids the pool
        // repeats. The rival is not excluded here, so that fighter can turn up as a supporting
        // opponent in an earlier fight.
        if (id == "tai" || _in_team(id) || std::find(out.begin(), out.end(), id) != out.end()) continue;
        out.push_back(id);
    }
    // Never hand the director an empty side: the rival is always a real fighter.
    if (out.empty()) {
        // Reached when there is no lead and the fill added nobody. For example, team {kapi} with
        // the pool {kapi, tai} draws no foes and fills nothing, so fight 0 falls back to bao.
        if (const std::string riv = rival(); !riv.empty()) out.push_back(riv);
    }
    // For these fights the list is empty only if the lead has no route and the pool offered no one
    // either.
    return out;
}

// Chooses the pages to show before the fight at idx. It changes nothing, so calling it again
// before won() gives the same pages.
std::vector<StoryPage> Story::pre_lines() const {
    // The tables hold views while StoryPage owns its strings, so each page is copied out.
    auto page = [](const PageText& p) { return StoryPage{std::string(p.speaker), std::string(p.text)}; };
    const Route* r = route(fid);
    // Fights 1 and 2, and idx 7 after a cleared run, have no pages and end in the default case.
    // These cases must stay in step with the idx tests in opponents(), or the words would announce
    // a different foe from the one that appears.
    switch (idx) {
    case 0:
        // Route stores this text without a speaker, so "heng" is supplied here, for the "tai"
        // route as well.
        if (r) return {StoryPage{"heng", std::string(r->why)}};
        return {};
    case RIVAL_AT: {
        std::vector<StoryPage> out;
        // Without a route the rival fight simply has no dialogue; the empty vector is a valid
        // result.
        if (r)
            for (const auto& p : r->talk) out.push_back(page(p));
        return out;
    }
    case SHADE_AT: return {page(SHADE_LINE)};
    case ZHAN_AT: return {page(ZHAN_LINES[0])};
    // Index 6, the last fight of the seven, matching "zhan2" in opponents().
    case ZHAN_AT + 1: return {page(ZHAN_LINES[1])};
    default: return {};
    }
}

// Call once per fight won: it moves the run to the next fight and returns true once the ladder is
// finished. Winning fight 5 moves idx from 5 to 6 and returns false; winning fight 6 moves it to 7
// and returns true. lost() does nothing, so after a defeat idx still points at the same fight.
bool Story::won() {
    // A cleared run stays at the top, so the results line never reads past the last fight.
    if (idx < FIGHTS) idx += 1;
    // cleared is only ever set here and goes back to false in setup(), so further calls after the
    // last win keep returning true.
    if (idx >= FIGHTS) cleared = true;
    return cleared;
}

// The route's text for after the rival's defeat, which brings in the shade. idx is not checked, so
// the caller has to ask at the right moment; the result is empty when the lead has no route.
std::string Story::reveal() const {
    const Route* r = route(fid);
    return r ? std::string(r->reveal) : std::string();
}

// Returns the lead's closing pages in order, as plain text with no speaker. It does not look at
// cleared, so deciding when the run has earned them is up to the caller.
std::vector<std::string> Story::ending() const {
    std::vector<std::string> out;
    // No route leaves out empty, so a caller must accept an ending with no pages.
    if (const Route* r = route(fid))
        for (auto t : r->ending) out.emplace_back(t);
    return out;
}

}  // namespace velmora
