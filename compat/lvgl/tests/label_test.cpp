#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"
#include "mono_test_font.h"

namespace {

class LvglLabel : public LvglFixture {
  protected:
    // The default LV_SIZE_CONTENT lets the label take its text's size; a fixed w makes the text
    // wrap at that width. The layout pass at the end lets callers read sizes at once.
    lv_obj_t* make_label(const char* text, int32_t w = LV_SIZE_CONTENT, int32_t h = LV_SIZE_CONTENT) {
        lv_obj_t* label = lv_label_create(screen);
        lv_obj_set_style_text_font(label, &mono::font, 0);
        lv_obj_set_size(label, w, h);
        lv_label_set_text(label, text);
        lv_obj_update_layout(label);
        return label;
    }
};

TEST_F(LvglLabel, NewLabelShowsTextSizedToIt) {
    lv_obj_t* label = lv_label_create(screen);
    EXPECT_STREQ(lv_label_get_text(label), "Text");
    EXPECT_EQ(lv_label_get_long_mode(label), LV_LABEL_LONG_WRAP);
    EXPECT_FALSE(lv_obj_has_flag(label, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_check_type(label, &lv_label_class));
    lv_obj_set_style_text_font(label, &mono::font, 0);
    lv_obj_update_layout(label);
    EXPECT_EQ(lv_obj_get_width(label), 40);
    EXPECT_EQ(lv_obj_get_height(label), 20);
}

TEST_F(LvglLabel, SetTextCopiesAndStaticKeepsThePointer) {
    char buffer[] = "abc";
    lv_obj_t* label = make_label(buffer);
    buffer[0] = 'x';
    EXPECT_STREQ(lv_label_get_text(label), "abc");
    EXPECT_NE(lv_label_get_text(label), buffer);

    // The argument points into the label's own buffer, so the new copy has to be made before the
    // old one is freed.
    lv_label_set_text(label, lv_label_get_text(label));  // its own text
    EXPECT_STREQ(lv_label_get_text(label), "abc");

    // Static storage is needed: the label keeps the bare pointer and is deleted only in TearDown,
    // after this function has returned.
    static const char kStatic[] = "static";
    lv_label_set_text_static(label, kStatic);
    // EXPECT_EQ on two char pointers compares addresses, which proves that no copy was made;
    // EXPECT_STREQ would pass for a copy too.
    EXPECT_EQ(lv_label_get_text(label), kStatic);
    lv_label_set_text(label, nullptr);  // lays out the same text again
    EXPECT_EQ(lv_label_get_text(label), kStatic);
    lv_label_set_text(label, lv_label_get_text(label));  // now a copy
    EXPECT_STREQ(lv_label_get_text(label), "static");
    EXPECT_NE(lv_label_get_text(label), kStatic);
}

TEST_F(LvglLabel, FormattedText) {
    lv_obj_t* label = make_label("");
    lv_label_set_text_fmt(label, "%02d:%02d %s %.8s", 7, 5, "PM", "0123456789abcdef");
    EXPECT_STREQ(lv_label_get_text(label), "07:05 PM 01234567");
}

TEST_F(LvglLabel, SizeFollowsTheText) {
    lv_obj_t* label = make_label("Hello world");
    EXPECT_EQ(lv_obj_get_width(label), 105);
    EXPECT_EQ(lv_obj_get_height(label), 20);
    lv_label_set_text(label, "a\nbb");
    lv_obj_update_layout(label);
    EXPECT_EQ(lv_obj_get_width(label), 20);
    EXPECT_EQ(lv_obj_get_height(label), 40);
    lv_obj_set_style_text_line_space(label, 5, 0);
    lv_obj_update_layout(label);
    // Two lines of 20 and one gap of 5: line space goes between lines, not after the last.
    EXPECT_EQ(lv_obj_get_height(label), 45);
}

TEST_F(LvglLabel, WrapsAtAFixedWidth) {
    lv_obj_t* label = make_label("Hello world again", 60);
    // "Hello " (55), "world " (55) and "again" (50) take a line each, since a second word would
    // pass 60 px.
    EXPECT_EQ(lv_obj_get_height(label), 60);
    lv_obj_set_style_max_width(label, 60, 0);
    lv_obj_set_width(label, LV_SIZE_CONTENT);
    lv_obj_update_layout(label);
    // Content width follows the widest wrapped line, 55 with its trailing space, not the limit of
    // 60.
    EXPECT_EQ(lv_obj_get_width(label), 55);
    EXPECT_EQ(lv_obj_get_height(label), 60);
}

TEST_F(LvglLabel, DotsEndTheLastLineThatFits) {
    // Lines "Hello ", "world ", "again" in a box of two lines and a bit: the second line ends in dots at
    // the box width less the three dots (60 - 3 x 4 px).
    lv_obj_t* label = make_label("Hello world again", 60, 45);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    EXPECT_STREQ(lv_label_get_text(label), "Hello worl...");
    lv_obj_set_height(label, 65);  // all three lines fit again
    lv_obj_update_layout(label);
    EXPECT_STREQ(lv_label_get_text(label), "Hello world again");
    lv_obj_set_height(label, 30);  // one line and a half: the first line gets the dots
    lv_obj_update_layout(label);
    EXPECT_STREQ(lv_label_get_text(label), "Hell...");
}

TEST_F(LvglLabel, DotsMayCutTheLastLineInsideAWord) {
    // Wrapped by words, the first line would be "Hi "; where the dots go it runs on letter by letter.
    lv_obj_t* label = make_label("Hi wonderful", 60, 30);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    const std::string shown = lv_label_get_text(label);
    // "Hi " takes 25 px and 48 are left before the dots, so letters of the next word still fit.
    EXPECT_EQ(shown.substr(0, 4), "Hi w");
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

TEST_F(LvglLabel, DotsWithLineSpaceAndCenteredText) {
    lv_obj_t* label = make_label("aaaa bbbb cccc", 50, 50);
    lv_obj_set_style_text_line_space(label, 10, 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    lv_obj_update_layout(label);
    // Two lines of 20 with 10 between them fit in 50; the third does not.
    EXPECT_STREQ(lv_label_get_text(label), "aaaa bbb...");
}

TEST_F(LvglLabel, NoDotsForOneLineOrFewLetters) {
    lv_obj_t* label = make_label("Hello world", 30, 10);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    EXPECT_STREQ(lv_label_get_text(label), "H...");
    lv_label_set_text(label, "abc");  // three letters: as many as the dots
    EXPECT_STREQ(lv_label_get_text(label), "abc");
    // At 200 px the 105 px text needs no second line, so there is nothing to cut although the box
    // is only 10 high.
    lv_obj_set_size(label, 200, 10);
    lv_label_set_text(label, "Hello world");  // one line, taller than the box
    lv_obj_update_layout(label);
    EXPECT_STREQ(lv_label_get_text(label), "Hello world");
}

TEST_F(LvglLabel, StaticTextIsNeverWrittenForDots) {
    static const char kText[] = "Hello world again";
    lv_obj_t* label = make_label("", 60, 45);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    lv_label_set_text_static(label, kText);
    EXPECT_STREQ(lv_label_get_text(label), "Hello worl...");
    // The dots must go into a copy: kText is const, and writing to it would be undefined
    // behaviour.
    EXPECT_STREQ(kText, "Hello world again");
}

TEST_F(LvglLabel, OneLineModesDoNotWrap) {
    for (lv_label_long_mode_t mode :
         {LV_LABEL_LONG_CLIP, LV_LABEL_LONG_SCROLL, LV_LABEL_LONG_SCROLL_CIRCULAR}) {
        lv_obj_t* label = make_label("Hello world again", 60);
        lv_label_set_long_mode(label, mode);
        lv_obj_update_layout(label);
        EXPECT_EQ(lv_obj_get_height(label), 20) << mode;
        EXPECT_STREQ(lv_label_get_text(label), "Hello world again");
        lv_obj_delete(label);
    }
}

TEST_F(LvglLabel, ScrollRunsOnlyWhileTheTextIsWider) {
    lv_obj_t* label = make_label("Hello world", 60);
    lv_label_set_long_mode(label, LV_LABEL_LONG_SCROLL);
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_label_set_text(label, "Hi");
    EXPECT_EQ(lv_anim_count_running(), 0);
    lv_label_set_long_mode(label, LV_LABEL_LONG_SCROLL_CIRCULAR);
    lv_label_set_text(label, "Hello world");
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_label_set_long_mode(label, LV_LABEL_LONG_WRAP);
    EXPECT_EQ(lv_anim_count_running(), 0);
    // Scrolling starts again here, as the text is still 105 px in a 60 px box, so the count after
    // the delete shows that the animation went with the label.
    lv_label_set_long_mode(label, LV_LABEL_LONG_SCROLL);
    lv_obj_delete(label);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(LvglLabel, LabelCallsOnOtherObjectsDoNothing) {
    // A plain object holds no label data, so these calls must check the class before touching it;
    // the getters fall back to nullptr and LV_LABEL_LONG_WRAP.
    lv_obj_t* plain = lv_obj_create(screen);
    lv_label_set_text(plain, "x");
    lv_label_set_text_fmt(plain, "%d", 1);
    lv_label_set_text_static(plain, "x");
    lv_label_set_long_mode(plain, LV_LABEL_LONG_DOT);
    EXPECT_EQ(lv_label_get_text(plain), nullptr);
    EXPECT_EQ(lv_label_get_text(nullptr), nullptr);
    EXPECT_EQ(lv_label_get_long_mode(plain), LV_LABEL_LONG_WRAP);
}

TEST_F(LvglLabel, LetterOnAPoint) {
    lv_obj_t* label = make_label("Hello world again", 60);
    // Lines start at letters 0, 6 and 12. x = 59 lies past "Hello " and gives its last letter, the
    // space at 5; x = 55 lies past "again" and gives 17, the text length, as no line follows.
    const struct {
        lv_point_t p;
        uint32_t letter;
    } cases[] = {
        {{0, 0}, 0}, {{9, 5}, 0}, {{10, 5}, 1}, {{59, 5}, 5}, {{15, 25}, 7}, {{0, 45}, 12}, {{55, 45}, 17},
    };
    for (auto c : cases)
        EXPECT_EQ(lv_label_get_letter_on(label, &c.p, false), c.letter) << c.p.x << "," << c.p.y;
}

}  // namespace
