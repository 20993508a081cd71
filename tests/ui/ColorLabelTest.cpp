// XColorLabel: segment markup, one label per character, line flow, and markup over its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameClient/ui/XColorLabel.h"
#include "GameClient/ui/XLabel.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Color3B;

class ColorLabelTest : public WidgetFixture {
protected:
    // The rectangle comes first, because its width breaks the lines and its height is where the
    // first line is placed. analyzing() comes last, as it builds the labels from the text set
    // before it.
    XColorLabel* build(const std::string& markup, float width = 400, float height = 100) {
        XColorLabel* label = XColorLabel::create();
        label->SetWindowPos(engine::Rect(0, 0, width, height));
        label->SetWindowText(markup.c_str());
        label->analyzing();
        return label;
    }
    // The slash after each label makes the cuts visible: one label "ab" gives "ab/", two labels
    // give "a/b/".
    static std::string texts(XColorLabel* label) {
        std::string out;
        for (XLabel* l : label->getLabels()) out += std::string(l->GetWindowText()) + "/";
        return out;
    }
};

TEST_F(ColorLabelTest, StyledAndPlainSegments) {
    XColorLabel* label = build("20,255,0,0,Arial|Warning Done");
    ASSERT_EQ(texts(label), "W/a/r/n/i/n/g/D/o/n/e/");
    const std::vector<XLabel*>& labels = label->getLabels();
    for (size_t i = 0; i < labels.size(); ++i) {
        // The style ends with its segment at the space, so it covers the seven letters of
        // "Warning". "Done" falls back to size 16, black and the default font, and the space
        // itself gets no label.
        const bool styled = i < 7;
        EXPECT_EQ(labels[i]->GetFontColor(), styled ? Color3B(255, 0, 0) : Color3B(0, 0, 0)) << i;
        EXPECT_EQ(labels[i]->GetFontSize(), styled ? 20 : 16) << i;
        EXPECT_STREQ(labels[i]->GetFontName(), styled ? "Arial" : XLabel::kDefaultFont) << i;
        EXPECT_EQ(labels[i]->getParent(), label);
    }
    // Unparsable style fields keep 0; fields after the text are ignored; empty fields dropped.
    XColorLabel* odd = build("x,9|ab|cd ||ef|| 7,1,2|g");
    // Three segments: "x,9|ab|cd" gives a and b with size 0 and drops cd; "||ef||" has no style
    // left once its empty fields go; "7,1,2|g" sets size 7, red 1 and green 2, and blue stays 0.
    ASSERT_EQ(texts(odd), "a/b/e/f/g/");
    EXPECT_EQ(odd->getLabels()[0]->GetFontSize(), 0);
    EXPECT_EQ(odd->getLabels()[2]->GetFontSize(), 16);
    EXPECT_EQ(odd->getLabels()[4]->GetFontColor(), Color3B(1, 2, 0));
}

TEST_F(ColorLabelTest, LinesTakeCharactersWhileTheirStartIsInsideTheWidth) {
    XColorLabel* probe = build("WWWWWWWWWW");
    const int w = static_cast<int>(probe->getLabels()[0]->GetContentSize().width);
    const float h = probe->getLabels()[0]->GetContentSize().height;
    // The tenth character would start at 9w. That has to lie beyond 8w + 4 for the line to break
    // there, which a width of 5 or more ensures.
    ASSERT_GE(w, 5);
    // Nine characters start inside 8w + 4; the tenth starts the next line.
    XColorLabel* label = build("WWWWWWWWWW", static_cast<float>(8 * w + 4), 100);
    const std::vector<XLabel*>& labels = label->getLabels();
    ASSERT_EQ(labels.size(), 10u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(labels[i]->getPosition(), engine::Point(i * w, 100)) << i;
    // The second line lies one label height plus 5 below the first, cut to a whole number: a
    // height of 18.5 would give 76.5 and so 76.
    EXPECT_EQ(labels[9]->getPosition(), engine::Point(0, static_cast<int>(100 - (h + 5))));
}

TEST_F(ColorLabelTest, DelimitersAndCharacters) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\x88b"
    // would be read as one escape, not as a byte and the letter b.
    struct Case {
        const char* markup;
        const char* labels;
    } cases[] = {
        {"a\xEF\xBC\x88"
         "b\xEF\xBC\x89"
         "c",
         "a/b/c/"},                         // full-width brackets cut
        {"\xE7\x88\xB1", "\xE7\x88\xB1/"},  // a character holding 0x88 stays whole
        {"\xC3\xA9"
         "1",
         "\xC3\xA9/1/"},                               // two-byte characters stand alone
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80/!/"},  // four-byte characters too
    };
    for (const Case& c : cases) EXPECT_EQ(texts(build(c.markup)), c.labels) << c.markup;
}

TEST_F(ColorLabelTest, MarkupOverItsLimitsIsCutWithOneLogLine) {
    const std::string longText(1500, 'x');
    const std::string longFont = "16,0,0,0," + std::string(20, 'f') + "|ab";
    struct Case {
        std::string markup;
        size_t labels;
        const char* logged;
    } cases[] = {
        {longText, 1023, "cut to 1023"},
        {longFont, 2, "default font used"},
        {"ab\xE4\xB8", 2, "runs past the text"},
        {std::string("a\x80") + "b", 2, "starts no character"},
        {std::string("War\xEE") + "ing", 6, "starts no character"},  // no continuation bytes follow
        {"", 0, "empty markup"},
        {"999,0,0,0,x|a", 1, "font size 999"},
    };
    // A bad byte costs its own label and nothing around it: "War", 0xEE and "ing" still give 3 + 3
    // = 6 labels. A font name that is too long is replaced, and its text keeps both labels.
    for (const Case& c : cases) {
        LogCapture log;
        XColorLabel* label = build(c.markup);
        EXPECT_EQ(label->getLabels().size(), c.labels) << c.logged;
        EXPECT_EQ(log.count(c.logged), 1) << c.logged;
        EXPECT_EQ(label->getChildrenCount(), c.labels) << c.logged;
        // Other lines may have been captured as well, so the tag and the prefix are checked just
        // on those holding the expected message.
        for (const CapturedLine& line : log.lines()) {
            if (line.text.find(c.logged) == std::string::npos) continue;
            EXPECT_EQ(line.tag, "ui") << line.text;
            // Searching backwards from position 0 can match at the very start or not at all, so
            // this tests for a prefix.
            EXPECT_EQ(line.text.rfind("colour label", 0), 0u) << line.text;
        }
    }
    XColorLabel* font = build(longFont);
    EXPECT_STREQ(font->getLabels()[0]->GetFontName(), XLabel::kDefaultFont);
}

TEST_F(ColorLabelTest, ParsingAgainReplacesTheLabels) {
    XColorLabel* label = build("abc");
    label->SetWindowText("de");
    label->analyzing();
    EXPECT_EQ(texts(label), "d/e/");
    // Two children, not five: the labels of "abc" have left the tree as well as the list.
    EXPECT_EQ(label->getChildrenCount(), 2u);
    // LabelIncise takes the style label's look.
    XLabel* style = XLabel::create();
    style->SetFontSize(22);
    style->SetFontColor(Color3B(1, 2, 3));
    // Unlike analyzing(), this adds to the labels already there: d and e stay, f and g follow. The
    // style label just lends its look and does not become a child, hence 4 children below.
    label->LabelIncise(style, "fg");
    label->layout();
    EXPECT_EQ(texts(label), "d/e/f/g/");
    EXPECT_EQ(label->getLabels()[3]->GetFontSize(), 22);
    EXPECT_EQ(label->getLabels()[3]->GetFontColor(), Color3B(1, 2, 3));
    EXPECT_EQ(label->getChildrenCount(), 4u);
}

}  // namespace
