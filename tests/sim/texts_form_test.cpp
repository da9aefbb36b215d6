// The written texts keep their form: quotes of one or two sentences, pages of one paragraph.
#include <gtest/gtest.h>

#include <string_view>

#include "sim/lines.h"
#include "sim/souls.h"
#include "sim/story.h"

using velmora::Lines;
using velmora::Souls;
using velmora::Story;

namespace {

// Sentences end in '.', '!' or '?' followed by a space or the end; a run of marks ends one sentence.
int sentences(std::string_view s) {
    int n = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (c != '.' && c != '!' && c != '?') continue;
        const bool last_mark = k + 1 == s.size() || (s[k + 1] != '.' && s[k + 1] != '!' && s[k + 1] != '?');
        const bool ends = k + 1 == s.size() || s[k + 1] == ' ';
        if (last_mark && ends) ++n;
    }
    return n;
}

bool one_paragraph(std::string_view s) {
    return !s.empty() && s.find('\n') == std::string_view::npos && s.front() != ' ' && s.back() != ' ';
}

}  // namespace

TEST(TextsForm, FightersQuotesAreASentenceOrTwo) {
    for (const Lines::Table* t : {&Lines::INTRO, &Lines::WIN}) {
        for (const auto& row : *t) {
            if (row.fid.substr(0, 3) == "sh_") continue;  // the shades speak in fragments
            for (auto q : row.quotes) {
                const int n = sentences(q);
                EXPECT_TRUE(n == 1 || n == 2) << row.fid << ": \"" << q << "\" has " << n;
                EXPECT_TRUE(one_paragraph(q)) << q;
            }
        }
    }
}

TEST(TextsForm, StoryTextsAreSingleParagraphs) {
    for (auto t : Story::INTRO) EXPECT_TRUE(one_paragraph(t)) << t;
    EXPECT_TRUE(one_paragraph(Story::SHADE_LINE.text));
    for (const auto& p : Story::ZHAN_LINES) EXPECT_TRUE(one_paragraph(p.text));
    EXPECT_TRUE(one_paragraph(Story::ZHAN_BEATEN));
    for (const auto& r : Story::ROUTES) {
        EXPECT_TRUE(one_paragraph(r.why)) << r.fid;
        EXPECT_TRUE(one_paragraph(r.reveal)) << r.fid;
        for (const auto& p : r.talk) EXPECT_TRUE(one_paragraph(p.text)) << r.fid;
        for (auto e : r.ending) EXPECT_TRUE(one_paragraph(e)) << r.fid;
    }
    for (auto t : Souls::TEACH) EXPECT_TRUE(one_paragraph(t));
    EXPECT_TRUE(one_paragraph(Souls::SCATTER));
}
