/*
 * Drives LVGL's pointer, keypad and encoder handling with scripted reads and checks which events
 * objects get, in what order and at which tick. A test sets the script and then steps the clock;
 * the read callback hands the script to LVGL, LVGL turns it into events, and the fixture's log
 * collects them for comparison. Devices made here share one script, so a press set in it reaches
 * each device still alive. State must be set before the step that is to report it, and a press
 * tick is taken right after the step that pressed. Timed expectations are multiples of the 41 ms
 * step.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

// What the next reads of an input device report.
struct Script {
    // Assigning {state, point} puts key back to ENTER and diff back to 0, and assigning {} also
    // releases the device. Tests rely on this to start a press without leftovers.
    lv_indev_state_t state = LV_INDEV_STATE_RELEASED;
    lv_point_t point{0, 0};
    // No test here sets another key, so a pressed keypad or encoder is a push on the focused
    // object.
    uint32_t key = LV_KEY_ENTER;
    int16_t diff = 0;  // reported once
};

void scripted_read(lv_indev_t* indev, lv_indev_data_t* data) {
    auto* s = static_cast<Script*>(lv_indev_get_user_data(indev));
    data->state = s->state;
    data->point = s->point;
    data->key = s->key;
    // Taking the steps out of the script makes a turn of the encoder last for one read. If diff
    // stayed set, each further read would move the focus again.
    data->enc_diff = std::exchange(s->diff, 0);
}

// Adds scripted devices and plain buttons to the LVGL fixture. The script lives in the fixture
// because each device keeps a pointer to it, so it has to outlast their reads.
class IndevTest : public LvglFixture {
  protected:
    // Long press time is a parameter because the tests place it between two reads: with 800 ms and
    // 41 ms steps, the 19th read after the press comes at 779 ms and the 20th at 820 ms, so
    // LONG_PRESSED is expected at 820.
    lv_indev_t* make(lv_indev_type_t type, uint16_t long_press_ms) {
        lv_indev_t* indev = lv_indev_create();
        lv_indev_set_type(indev, type);
        lv_indev_set_read_cb(indev, scripted_read);
        lv_indev_set_user_data(indev, &script);
        lv_indev_set_long_press_time(indev, long_press_ms);
        return indev;
    }
    lv_obj_t* button_at(int32_t x, int32_t y) {
        lv_obj_t* b = lv_button_create(screen);
        // Styles go first, since LVGL keeps size and position as local styles and this call would
        // drop them too. Without theme padding or borders the button covers exactly 50x30 pixels:
        // at (10, 10) that is x 10 to 59 and y 10 to 39, so the point (20, 20) hits it.
        lv_obj_remove_style_all(b);
        lv_obj_set_size(b, 50, 30);
        lv_obj_set_pos(b, x, y);
        return b;
    }
    // Ticks of the events of who, relative to the press read.
    std::vector<std::pair<lv_event_code_t, uint32_t>> timeline(uint32_t press_tick) const {
        std::vector<std::pair<lv_event_code_t, uint32_t>> out;
        // The subtraction is unsigned, so an event logged before press_tick would show up as a
        // huge number. Tests clear the log before the press they time.
        for (const Seen& s : log.seen) out.emplace_back(s.code, s.tick - press_tick);
        return out;
    }
    Script script;
};

using Codes = std::vector<lv_event_code_t>;
using Timeline = std::vector<std::pair<lv_event_code_t, uint32_t>>;

TEST_F(IndevTest, PointerShortClickLongPressAndRepeat) {
    lv_obj_t* b = button_at(10, 10);
    make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(b, "b", kInputCodes);
    script.point = {20, 20};
    step(41);  // one released read first
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // The press lasts one 41 ms step, far below 800 ms, so the release yields both SHORT_CLICKED
    // and CLICKED.
    EXPECT_EQ(log.codes(),
              (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));

    log.seen.clear();
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    const uint32_t pressed_at = lv_tick_get();
    // The 23rd read after the press falls on 943 ms, just where the first repeat is due: 820 + 3 *
    // 41. The release comes one read later at 984 ms. SHORT_CLICKED is missing from the expected
    // list because the long press rules it out, while CLICKED still comes.
    steps(23, 41);  // 943 ms
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // Long press at the first read past 800 ms, repeats every 123 ms with 41 ms reads, CLICKED after all.
    EXPECT_EQ(timeline(pressed_at), (Timeline{{LV_EVENT_PRESSED, 0},
                                              {LV_EVENT_LONG_PRESSED, 820},
                                              {LV_EVENT_LONG_PRESSED_REPEAT, 943},
                                              {LV_EVENT_RELEASED, 984},
                                              {LV_EVENT_CLICKED, 984}}));
}

// A device's own callbacks record under its type, read from the target: the device.
void on_indev_event(lv_event_t* e) {
    auto* log = static_cast<EventLog*>(lv_event_get_user_data(e));
    auto* indev = static_cast<lv_indev_t*>(lv_event_get_target(e));
    // The name comes from the device type, and whatever is not a pointer is logged as "keypad".
    // That is enough here, as these are the two kinds the callback is registered on.
    log->seen.push_back({lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER ? "pointer" : "keypad",
                         lv_event_get_code(e), lv_tick_get()});
}

// Both devices read the same script, but the keypad has no group and so presses nothing. Its
// callback listens for DELETE alone.
TEST_F(IndevTest, TheDevicesOwnCallbacksSeeItsClicksFirstAndItsDeletion) {
    lv_obj_t* b = button_at(10, 10);
    lv_indev_t* pointer = make(LV_INDEV_TYPE_POINTER, 800);
    lv_indev_t* keypad = make(LV_INDEV_TYPE_KEYPAD, 500);
    lv_indev_add_event_cb(pointer, on_indev_event, LV_EVENT_ALL, &log);
    lv_indev_add_event_cb(keypad, on_indev_event, LV_EVENT_DELETE, &log);
    log.watch(b, "b", kInputCodes);
    script = {LV_INDEV_STATE_PRESSED, {20, 20}};
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    using Heard = std::vector<std::pair<std::string, lv_event_code_t>>;
    // Hands over the log and empties it, so each expectation below covers just what happened since
    // the previous one.
    auto heard = [this] {
        Heard out;
        for (const Seen& s : log.seen) out.emplace_back(s.who, s.code);
        log.seen.clear();
        return out;
    };
    // For each step of the click the device's callback runs before the object's. The pointer's
    // callback is registered for all codes, yet the device is expected to report only these four.
    EXPECT_EQ(heard(), (Heard{{"pointer", LV_EVENT_PRESSED},
                              {"b", LV_EVENT_PRESSED},
                              {"pointer", LV_EVENT_RELEASED},
                              {"b", LV_EVENT_RELEASED},
                              {"pointer", LV_EVENT_SHORT_CLICKED},
                              {"b", LV_EVENT_SHORT_CLICKED},
                              {"pointer", LV_EVENT_CLICKED},
                              {"b", LV_EVENT_CLICKED}}));
    lv_indev_delete(pointer);
    EXPECT_EQ(heard(), (Heard{{"pointer", LV_EVENT_DELETE}}));
    // Shutting LVGL down deletes the remaining keypad, which still tells its callback. The log
    // belongs to the fixture, so it can be read afterwards, but screen and b are gone from here
    // on.
    lv_deinit();
    EXPECT_EQ(heard(), (Heard{{"keypad", LV_EVENT_DELETE}}));
    // Brings the library up again so that the test does not end with LVGL shut down.
    lv_init();
}

TEST_F(IndevTest, PointerHitsTheTopmostVisibleClickableObject) {
    lv_obj_t* under = button_at(10, 10);
    lv_obj_t* over = button_at(10, 10);
    // The decoration is a child of the upper button and covers the tested point, but it is not
    // clickable, so the search falls back to its parent.
    lv_obj_t* decoration = lv_obj_create(over);
    lv_obj_remove_style_all(decoration);
    lv_obj_remove_flag(decoration, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_size(decoration, 10, 10);
    // Created last, this button lies on top of the others and would win the search if hidden
    // objects took part.
    lv_obj_t* hidden = button_at(10, 10);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    // LVGL works out coordinates lazily and no step runs in this test. Without this call the
    // search would compare the point with positions not yet computed.
    lv_obj_update_layout(screen);
    lv_point_t p{12, 12};
    EXPECT_EQ(lv_indev_search_obj(screen, &p), over);
    lv_obj_remove_flag(over, LV_OBJ_FLAG_CLICKABLE);
    EXPECT_EQ(lv_indev_search_obj(screen, &p), under);
    p = {200, 150};
    // The point is outside the three buttons, so the screen itself is the hit: it is clickable
    // too.
    EXPECT_EQ(lv_indev_search_obj(screen, &p), screen);
}

TEST_F(IndevTest, PressLockKeepsThePressedObjectWhenSlidingOff) {
    lv_obj_t* b = button_at(10, 10);
    make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(b, "b", kInputCodes);
    script = {LV_INDEV_STATE_PRESSED, {20, 20}};
    step(41);
    // The point leaves the button while still pressed. Objects have LVGL's press lock flag by
    // default, so the button keeps the press and gets a normal click instead of PRESS_LOST, even
    // though the release happens elsewhere.
    script.point = {200, 150};
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(),
              (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
}

TEST_F(IndevTest, WaitReleaseAndDeletingThePressedObject) {
    lv_obj_t* b = button_at(10, 10);
    lv_indev_t* pointer = make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(b, "b", kInputCodes);
    script = {LV_INDEV_STATE_PRESSED, {20, 20}};
    step(41);
    // The device is told to ignore the rest of this press. The button then gets a single
    // PRESS_LOST in place of RELEASED and the click events.
    lv_indev_wait_release(pointer);
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_PRESSED, LV_EVENT_PRESS_LOST}));

    // A pressed object deleted by a callback: the rest of the press goes nowhere.
    lv_obj_add_event_cb(
        b, [](lv_event_t* e) { lv_obj_delete(lv_event_get_target_obj(e)); }, LV_EVENT_PRESSED, nullptr);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    EXPECT_FALSE(lv_obj_is_valid(b));
    // Holding for another 30 reads, 1230 ms, goes well past the 800 ms long press time, so long
    // press and repeats would come due for the deleted button if the device still kept it.
    steps(30, 41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(lv_indev_active(), nullptr);
}

// A long press that leaves a page: the release that follows must not click.
void wait_release_on_long_press(lv_event_t*) {
    // The active device is set only while LVGL processes a read, so this works inside an event
    // callback caused by input and not from plain test code.
    lv_indev_wait_release(lv_indev_active());
}

TEST_F(IndevTest, WaitReleaseOnAKeypadOrEncoderSwallowsTheRelease) {
    for (lv_indev_type_t type : {LV_INDEV_TYPE_KEYPAD, LV_INDEV_TYPE_ENCODER}) {
        SCOPED_TRACE(type);
        lv_group_t* g = lv_group_create();
        lv_obj_t* b = button_at(10, 10);
        lv_group_add_obj(g, b);
        lv_indev_t* indev = make(type, 400);
        lv_indev_set_group(indev, g);
        lv_obj_add_event_cb(b, wait_release_on_long_press, LV_EVENT_LONG_PRESSED, nullptr);
        log.watch(b, "b", kInputCodes);
        script = {};
        step(41);
        script.state = LV_INDEV_STATE_PRESSED;
        // The first of the 12 reads presses and the other 11 reach 451 ms. The long press
        // therefore fires at 410 ms, and the hold ends before a repeat could come at 533 ms.
        steps(12, 41);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        std::vector<lv_event_code_t> codes = log.codes();
        // A keypad sends KEY along with the press and an encoder outside edit mode does not.
        // Dropping KEY lets one expected list serve both types.
        std::erase(codes, LV_EVENT_KEY);
        EXPECT_EQ(codes, (Codes{LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED, LV_EVENT_PRESS_LOST}));
        EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));

        // The next press is taken again.
        log.seen.clear();
        script.state = LV_INDEV_STATE_PRESSED;
        step(41);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        codes = log.codes();
        std::erase(codes, LV_EVENT_KEY);
        EXPECT_EQ(codes,
                  (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
        // A device left alive would go on reading the shared script in the next pass. The log is
        // cleared last, so nothing the deletions send is carried over.
        lv_indev_delete(indev);
        lv_obj_delete(b);
        lv_group_delete(g);
        log.seen.clear();
    }
}

// The button deletes itself at different moments of a press that goes on for 451 ms. Focus then
// moves to the other group member, which must not inherit the press, the long press or the
// release.
TEST_F(IndevTest, DeletingTheObjectAKeypadPressesClicksNoOtherOnRelease) {
    const struct {
        lv_indev_type_t type;
        lv_event_code_t deleted_on;
    } cases[] = {
        {LV_INDEV_TYPE_KEYPAD, LV_EVENT_LONG_PRESSED}, {LV_INDEV_TYPE_ENCODER, LV_EVENT_LONG_PRESSED},
        {LV_INDEV_TYPE_KEYPAD, LV_EVENT_KEY},          {LV_INDEV_TYPE_KEYPAD, LV_EVENT_PRESSED},
        {LV_INDEV_TYPE_ENCODER, LV_EVENT_PRESSED},
    };
    Codes watched = kInputCodes;
    // These two codes are added so that the focus change is seen and a press passed on to the
    // second button would show as PRESSING.
    watched.push_back(LV_EVENT_FOCUSED);
    watched.push_back(LV_EVENT_PRESSING);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " deleted on " << c.deleted_on);
        lv_group_t* g = lv_group_create();
        lv_obj_t* pressed = button_at(10, 10);
        lv_obj_t* next = button_at(100, 10);
        // The first object added to an empty group takes the focus, so the button that deletes
        // itself is the one the device presses.
        lv_group_add_obj(g, pressed);
        lv_group_add_obj(g, next);
        lv_indev_t* indev = make(c.type, 400);
        lv_indev_set_group(indev, g);
        lv_obj_add_event_cb(
            pressed, [](lv_event_t* e) { lv_obj_delete(lv_event_get_target_obj(e)); }, c.deleted_on, nullptr);
        log.watch(next, "next", watched);
        script = {};
        step(41);
        script.state = LV_INDEV_STATE_PRESSED;
        steps(12, 41);
        EXPECT_EQ(lv_group_get_focused(g), next);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        // The object focused next only learns that it has the focus.
        EXPECT_EQ(log.codes(), (Codes{LV_EVENT_FOCUSED}));
        lv_indev_delete(indev);
        // The other button already deleted itself during the press, so only this one is left to
        // delete.
        lv_obj_delete(next);
        lv_group_delete(g);
        log.seen.clear();
    }
}

TEST_F(IndevTest, PointerFocusesAGroupMemberOnPress) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* first = button_at(10, 10);
    lv_obj_t* second = button_at(100, 10);
    lv_group_add_obj(g, first);
    lv_group_add_obj(g, second);
    make(LV_INDEV_TYPE_POINTER, 800);
    // x = 110 lies in the second button, which spans 100 to 149. The pointer itself has no group:
    // it is the pressed object's group that moves its focus.
    script = {LV_INDEV_STATE_PRESSED, {110, 20}};
    step(41);
    EXPECT_EQ(lv_group_get_focused(g), second);
    EXPECT_TRUE(lv_obj_has_state(second, LV_STATE_FOCUSED));
    // FOCUS_KEY marks focus that came from a keypad or encoder, so focus by pointer sets FOCUSED
    // alone.
    EXPECT_FALSE(lv_obj_has_state(second, LV_STATE_FOCUS_KEY));
}

TEST_F(IndevTest, KeypadEnterSequencesGoToTheFocusedObject) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* b = button_at(10, 10);
    lv_group_add_obj(g, b);
    lv_indev_t* keypad = make(LV_INDEV_TYPE_KEYPAD, 500);
    lv_indev_set_group(keypad, g);
    log.watch(b, "b", kInputCodes);
    step(41);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_KEY, LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED,
                                  LV_EVENT_CLICKED}));

    log.seen.clear();
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    const uint32_t pressed_at = lv_tick_get();
    steps(16, 41);  // 656 ms
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // With a 500 ms long press time, the 12th read after the press is at 492 ms and the 13th at
    // 533 ms, where LONG_PRESSED comes. The repeat follows three reads later at 656 ms and the
    // release at 17 * 41 = 697 ms. KEY precedes PRESSED in the same read and is not repeated.
    EXPECT_EQ(timeline(pressed_at), (Timeline{{LV_EVENT_KEY, 0},
                                              {LV_EVENT_PRESSED, 0},
                                              {LV_EVENT_LONG_PRESSED, 533},
                                              {LV_EVENT_LONG_PRESSED_REPEAT, 656},
                                              {LV_EVENT_RELEASED, 697},
                                              {LV_EVENT_CLICKED, 697}}));
}

TEST_F(IndevTest, KeypadWithoutAGroupKeepsTheReleaseForTheNextGroup) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* b = button_at(10, 10);
    lv_group_add_obj(g, b);
    lv_indev_t* keypad = make(LV_INDEV_TYPE_KEYPAD, 500);
    lv_indev_set_group(keypad, g);
    log.watch(b, "b", kInputCodes);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    // Without a group the keypad has nowhere to send the release, so that read leaves the press
    // open. Once the group is back, the next read still reports released and completes the click
    // on the button.
    lv_indev_set_group(keypad, nullptr);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_KEY, LV_EVENT_PRESSED}));
    lv_indev_set_group(keypad, g);
    step(41);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_KEY, LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED,
                                  LV_EVENT_CLICKED}));
}

TEST_F(IndevTest, KeypadSendsNothingToADisabledObject) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* b = button_at(10, 10);
    lv_group_add_obj(g, b);
    lv_obj_add_state(b, LV_STATE_DISABLED);
    lv_indev_t* keypad = make(LV_INDEV_TYPE_KEYPAD, 500);
    lv_indev_set_group(keypad, g);
    log.watch(b, "b", kInputCodes);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // Not even KEY reaches the disabled button, although it has the focus and the log watches that
    // code.
    EXPECT_TRUE(log.seen.empty());
}

// A global, because the focus callback is a plain function pointer and its lambda can capture
// nothing.
lv_indev_t* g_active_in_focus_cb = nullptr;

TEST_F(IndevTest, EncoderStepsMoveTheFocusAndEnterClicks) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* a = button_at(10, 10);
    lv_obj_t* b = button_at(100, 10);
    lv_group_add_obj(g, a);
    lv_group_add_obj(g, b);
    lv_group_set_focus_cb(g, [](lv_group_t*) { g_active_in_focus_cb = lv_indev_active(); });
    lv_indev_t* encoder = make(LV_INDEV_TYPE_ENCODER, 400);
    lv_indev_set_group(encoder, g);
    log.watch(a, "a", {LV_EVENT_FOCUSED, LV_EVENT_DEFOCUSED});
    log.watch(b, "b", kInputCodes);
    script.diff = 1;
    step(41);
    EXPECT_EQ(lv_group_get_focused(g), b);
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_FOCUS_KEY));
    // The encoder counts as the active device while its step moves the focus, and is no longer
    // active once the read is over.
    EXPECT_EQ(g_active_in_focus_cb, encoder);
    EXPECT_EQ(lv_indev_active(), nullptr);
    // Object b has the focus now, but it is watched for input codes only, so the log holds just
    // the event of a.
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_DEFOCUSED}));

    log.seen.clear();
    script.state = LV_INDEV_STATE_PRESSED;
    // Three reads hold the press for 82 ms until the last of them and 123 ms until the release,
    // below the 400 ms long press time, so this is a short click.
    steps(3, 41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(),
              (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));

    log.seen.clear();
    script.diff = -3;  // a, b, a with wrap
    step(41);
    EXPECT_EQ(lv_group_get_focused(g), a);
}

TEST_F(IndevTest, EncoderLongPressOnAButtonRepeatsAndStillClicks) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* b = button_at(10, 10);
    lv_group_add_obj(g, b);
    lv_indev_t* encoder = make(LV_INDEV_TYPE_ENCODER, 400);
    lv_indev_set_group(encoder, g);
    log.watch(b, "b", kInputCodes);
    step(41);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    const uint32_t pressed_at = lv_tick_get();
    steps(13, 41);  // 533 ms
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // The 10th read after the press is the first past 400 ms, hence 410; the repeat is due three
    // reads later at 533 and the release comes at 574. Unlike a keypad, the encoder sends no KEY
    // to a button here.
    EXPECT_EQ(timeline(pressed_at), (Timeline{{LV_EVENT_PRESSED, 0},
                                              {LV_EVENT_LONG_PRESSED, 410},
                                              {LV_EVENT_LONG_PRESSED_REPEAT, 533},
                                              {LV_EVENT_RELEASED, 574},
                                              {LV_EVENT_CLICKED, 574}}));
}

TEST_F(IndevTest, PointerClickTogglesACheckableObject) {
    lv_obj_t* b = button_at(10, 10);
    lv_obj_add_flag(b, LV_OBJ_FLAG_CHECKABLE);
    make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(b, "b", {LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED, LV_EVENT_CLICKED});
    for (int i = 0; i < 2; ++i) {
        script = {LV_INDEV_STATE_PRESSED, {20, 20}};
        step(41);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        // The first click checks the object and the second unchecks it.
        EXPECT_EQ(lv_obj_has_state(b, LV_STATE_CHECKED), i == 0);
    }
    // VALUE_CHANGED comes before RELEASED because the object toggles itself in its own handling of
    // RELEASED, which runs before the callbacks added to it.
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED, LV_EVENT_CLICKED,
                                  LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED, LV_EVENT_CLICKED}));
}

TEST_F(IndevTest, EncoderPressOnAScrollableObjectEntersEditMode) {
    lv_group_t* g = lv_group_create();
    // A plain object is scrollable by default, which lets an encoder edit it, whereas the
    // style-free buttons in the other encoder tests are just clicked. The push is used up by
    // entering edit mode, so no press or click is reported.
    lv_obj_t* plain = lv_obj_create(screen);
    lv_obj_t* other = lv_obj_create(screen);
    lv_obj_add_flag(plain, LV_OBJ_FLAG_CHECKABLE);
    lv_group_add_obj(g, plain);
    lv_group_add_obj(g, other);
    lv_indev_t* encoder = make(LV_INDEV_TYPE_ENCODER, 400);
    lv_indev_set_group(encoder, g);
    log.watch(plain, "plain", {LV_EVENT_PRESSED, LV_EVENT_CLICKED, LV_EVENT_VALUE_CHANGED});
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_TRUE(lv_group_get_editing(g));
    EXPECT_TRUE(log.seen.empty());
    // In edit mode a step is a key: RIGHT checks a checkable object.
    script.diff = 1;
    step(41);
    EXPECT_TRUE(lv_obj_has_state(plain, LV_STATE_CHECKED));
    // The second member gives the focus somewhere to go, so this shows that the step was used as a
    // key and not to move on.
    EXPECT_EQ(lv_group_get_focused(g), plain);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_VALUE_CHANGED}));
}

TEST_F(IndevTest, PointerInputFollowsTheDisplayRotation) {
    lv_obj_delete(screen);
    lv_display_delete(disp);
    // The fixture's display is replaced by a portrait one, which is 320x172 after the rotation.
    // disp and screen are updated because button_at() builds on screen, and the pointer is made
    // afterwards so that it belongs to the new display.
    disp = lv_display_create(172, 320);
    lv_display_set_rotation(disp, LV_DISPLAY_ROTATION_90);
    screen = lv_screen_active();
    lv_obj_t* b = button_at(300, 0);
    lv_indev_t* pointer = make(LV_INDEV_TYPE_POINTER, 800);
    lv_indev_set_group(pointer, lv_group_create());
    // A pointer takes no group, so setting one has no effect.
    EXPECT_EQ(lv_indev_get_group(pointer), nullptr);
    log.watch(b, "b", {LV_EVENT_PRESSED});
    script = {LV_INDEV_STATE_PRESSED, {5, 14}};
    step(41);
    lv_point_t p;
    lv_indev_get_point(pointer, &p);
    // The script gives the point in unrotated panel coordinates. At 90 degrees x becomes 320 - 14
    // - 1 = 305 and y becomes the old x, 5, which lies in the button that starts at (300, 0).
    EXPECT_EQ(p.x, 305);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_PRESSED}));
}

TEST_F(IndevTest, ProgrammaticFocusCarriesAPointerFirstElseTheGroupsInputDevice) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* a = button_at(10, 10);
    lv_obj_t* b = button_at(100, 10);
    lv_obj_t* c = button_at(200, 10);
    lv_group_add_obj(g, a);
    lv_group_add_obj(g, b);
    lv_group_add_obj(g, c);
    lv_indev_t* keypad = make(LV_INDEV_TYPE_KEYPAD, 500);
    lv_indev_set_group(keypad, g);
    // Called outside a read, so no device is active and LVGL has to pick one to go with the focus
    // event. The keypad is the only candidate here and the focus counts as key focus.
    lv_group_focus_next(g);
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_FOCUS_KEY));
    // The new pointer has read nothing and belongs to no group, yet its existence alone changes
    // how the next focus change is marked.
    make(LV_INDEV_TYPE_POINTER, 800);
    lv_group_focus_next(g);
    EXPECT_TRUE(lv_obj_has_state(c, LV_STATE_FOCUSED));
    EXPECT_FALSE(lv_obj_has_state(c, LV_STATE_FOCUS_KEY));
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_FOCUS_KEY));
}

// What an event callback can learn about the input while it runs. The defaulted comparison lets
// whole lists be compared.
struct HandlerView {
    lv_event_code_t code;
    lv_indev_state_t state;
    bool active_obj_is_target;
    bool operator==(const HandlerView&) const = default;
};
std::vector<HandlerView> g_views;

void record_view(lv_event_t* e) {
    g_views.push_back({lv_event_get_code(e), lv_indev_get_state(lv_indev_active()),
                       lv_indev_get_active_obj() == lv_event_get_target_obj(e)});
}

TEST_F(IndevTest, HandlersSeeTheStateJustReadAndThePressedObject) {
    for (lv_indev_type_t type : {LV_INDEV_TYPE_POINTER, LV_INDEV_TYPE_KEYPAD, LV_INDEV_TYPE_ENCODER}) {
        SCOPED_TRACE(type);
        g_views.clear();
        lv_obj_t* b = button_at(10, 10);
        lv_group_t* g = lv_group_create();
        lv_group_add_obj(g, b);
        lv_indev_t* indev = make(type, 400);
        lv_indev_set_group(indev, g);
        for (lv_event_code_t code : {LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_CLICKED})
            lv_obj_add_event_cb(b, record_view, code, nullptr);
        // The point matters to the pointer alone; the keypad and encoder reach the button through
        // the group.
        script = {LV_INDEV_STATE_RELEASED, {20, 20}};
        step(41);
        script.state = LV_INDEV_STATE_PRESSED;
        step(41);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        // The state is already RELEASED when the RELEASED handler runs, and the pressed object can
        // still be asked for during RELEASED and CLICKED.
        EXPECT_EQ(g_views, (std::vector<HandlerView>{{LV_EVENT_PRESSED, LV_INDEV_STATE_PRESSED, true},
                                                     {LV_EVENT_RELEASED, LV_INDEV_STATE_RELEASED, true},
                                                     {LV_EVENT_CLICKED, LV_INDEV_STATE_RELEASED, true}}));
        lv_indev_delete(indev);
        lv_obj_delete(b);
        lv_group_delete(g);
    }
}

TEST_F(IndevTest, AResetDuringAPressPressesAgainAtTheNextRead) {
    lv_obj_t* b = button_at(10, 10);
    lv_indev_t* pointer = make(LV_INDEV_TYPE_POINTER, 800);
    Codes watched = kInputCodes;
    watched.insert(watched.end(), {LV_EVENT_HOVER_OVER, LV_EVENT_FOCUSED, LV_EVENT_PRESSING});
    log.watch(b, "b", watched);
    script = {LV_INDEV_STATE_PRESSED, {20, 20}};
    step(41);
    log.seen.clear();
    // The reset makes the device forget the press in progress. As the script still says pressed,
    // the next read starts a whole new press on the same button, with hover, focus and PRESSING
    // all in that one read.
    lv_indev_reset(pointer, b);
    step(41);
    EXPECT_EQ(log.codes(),
              (Codes{LV_EVENT_HOVER_OVER, LV_EVENT_PRESSED, LV_EVENT_FOCUSED, LV_EVENT_PRESSING}));
    log.seen.clear();
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED}));
}

TEST_F(IndevTest, EncoderPushesInEditMode) {
    const struct {
        const char* what;
        uint32_t members;
        // Number of reads that report pressed. One read gives a short push; 15 reads last 574 ms
        // after the press, past the 400 ms long press time.
        int held_reads;
        Codes codes;
        bool editing_after;
    } cases[] = {
        {"short push",
         2,
         1,
         {LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED, LV_EVENT_CLICKED, LV_EVENT_KEY},
         true},
        {"long push leaves edit mode", 2, 15, {LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT}, false},
        {"long push with nowhere to go",
         1,
         15,
         {LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED,
          LV_EVENT_CLICKED, LV_EVENT_KEY},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv_group_t* g = lv_group_create();
        std::vector<lv_obj_t*> members;
        for (uint32_t i = 0; i < c.members; ++i) {
            members.push_back(lv_obj_create(screen));
            lv_group_add_obj(g, members.back());
        }
        // Edit mode is set directly, so the first push already acts on the edited object and is
        // not spent on entering the mode.
        lv_group_set_editing(g, true);
        lv_indev_t* encoder = make(LV_INDEV_TYPE_ENCODER, 400);
        lv_indev_set_group(encoder, g);
        log.watch(members[0], "edited", kInputCodes);
        script = {};
        step(41);
        script.state = LV_INDEV_STATE_PRESSED;
        steps(c.held_reads, 41);
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        // In edit mode the long push reports no LONG_PRESSED. One repeat comes at 533 ms and the
        // next would be due at 656, after the 15 reads are over. With a second member the push
        // leaves edit mode and its release goes unreported; a lone member stays in edit mode and
        // gets the full click, then KEY.
        EXPECT_EQ(log.codes(), c.codes);
        EXPECT_EQ(lv_group_get_editing(g), c.editing_after);
        EXPECT_FALSE(lv_obj_has_state(members[0], LV_STATE_PRESSED));
        lv_indev_delete(encoder);
        for (lv_obj_t* m : members) lv_obj_delete(m);
        lv_group_delete(g);
        log.seen.clear();
    }
}

TEST_F(IndevTest, ASwipeSendsAGestureWithItsDirection) {
    const struct {
        const char* what;
        bool bubble;
        // Horizontal movement in pixels between reads. The slow case travels 30 * 2 = 60 pixels in
        // all and still makes no gesture, so the distance alone is not enough.
        int32_t per_read;
        int reads;
        const char* target;
        lv_dir_t dir;
    } cases[] = {
        {"right on the object", false, 66, 3, "b", LV_DIR_RIGHT},
        {"left on the object", false, -66, 3, "b", LV_DIR_LEFT},
        {"passed on to the screen", true, 66, 3, "screen", LV_DIR_RIGHT},
        {"too slow", false, 2, 30, nullptr, LV_DIR_NONE},
    };
    // The slow case holds the press for about a second. A long press time of 5000 ms keeps long
    // presses out of the swipes.
    lv_indev_t* pointer = make(LV_INDEV_TYPE_POINTER, 5000);
    log.watch(screen, "screen", {LV_EVENT_GESTURE});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv_obj_t* b = button_at(125, 75);
        // Objects pass gestures on to their parent by default, so the flag has to go for the
        // button to receive the gesture itself.
        if (!c.bubble) lv_obj_remove_flag(b, LV_OBJ_FLAG_GESTURE_BUBBLE);
        log.watch(b, "b", {LV_EVENT_GESTURE});
        script = {LV_INDEV_STATE_PRESSED, {150, 90}};
        step(41);
        for (int i = 0; i < c.reads; ++i) {
            script.point.x += c.per_read;
            step(33);
        }
        script.state = LV_INDEV_STATE_RELEASED;
        step(41);
        if (c.target) {
            // ASSERT ends the test here when the count is wrong, so the next line does not index
            // an empty log.
            ASSERT_EQ(log.seen.size(), 1u);
            EXPECT_EQ(log.seen[0].who, c.target);
        } else {
            EXPECT_TRUE(log.seen.empty());
        }
        // The pointer is reused, so NONE in the last case also shows that a new press clears the
        // direction left by the swipe before it.
        EXPECT_EQ(lv_indev_get_gesture_dir(pointer), c.dir);
        lv_obj_delete(b);
        log.seen.clear();
    }
}

TEST_F(IndevTest, HoverFollowsPressesOnly) {
    lv_obj_t* b = button_at(10, 10);
    make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(screen, "screen", {LV_EVENT_HOVER_OVER, LV_EVENT_HOVER_LEAVE});
    log.watch(b, "b", {LV_EVENT_HOVER_OVER, LV_EVENT_HOVER_LEAVE});
    script = {LV_INDEV_STATE_RELEASED, {200, 100}};
    step(41);
    script.point = {20, 20};
    step(41);
    // Moving onto the button while released causes no hover event.
    EXPECT_TRUE(log.seen.empty());
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    script.point = {200, 100};
    steps(2, 41);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    // Hover moves to the screen with the second press: the button is left first, then the screen
    // is entered.
    EXPECT_EQ(log.seen, (std::vector<Seen>{{"b", LV_EVENT_HOVER_OVER, 0},
                                           {"b", LV_EVENT_HOVER_LEAVE, 0},
                                           {"screen", LV_EVENT_HOVER_OVER, 0}}));
}

TEST_F(IndevTest, DisplayInactiveTimeRestartsOnInput) {
    make(LV_INDEV_TYPE_POINTER, 800);
    steps(10, 41);
    // Ten released reads add up to 410 ms, as a read without a press is no activity.
    EXPECT_EQ(lv_display_get_inactive_time(disp), 410u);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    EXPECT_EQ(lv_display_get_inactive_time(disp), 0u);
}

TEST_F(IndevTest, ASliderAloneInItsGroupLeavesEditingAtTheRelease) {
    lv_group_t* g = lv_group_create();
    lv_obj_t* slider = lv_slider_create(screen);
    lv_group_add_obj(g, slider);
    lv_indev_t* encoder = make(LV_INDEV_TYPE_ENCODER, 400);
    lv_indev_set_group(encoder, g);
    lv_group_set_editing(g, true);
    script.state = LV_INDEV_STATE_PRESSED;
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // A slider ends editing itself when an encoder releases it, even with no other member to go
    // to. A plain object alone in its group stays in edit mode, as the encoder push cases show.
    EXPECT_FALSE(lv_group_get_editing(g));
    lv_group_delete(g);
}

TEST_F(IndevTest, AClickFocusesADisabledButtonWithoutPressingIt) {
    lv_obj_t* a = button_at(10, 10);
    lv_obj_t* b = button_at(100, 10);
    lv_obj_add_state(b, LV_STATE_DISABLED);
    make(LV_INDEV_TYPE_POINTER, 800);
    log.watch(b, "b", {LV_EVENT_PRESSED, LV_EVENT_FOCUSED, LV_EVENT_CLICKED});
    script = {LV_INDEV_STATE_PRESSED, {20, 20}};
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_TRUE(lv_obj_has_state(a, LV_STATE_FOCUSED));
    script = {LV_INDEV_STATE_PRESSED, {110, 20}};
    step(41);
    script.state = LV_INDEV_STATE_RELEASED;
    step(41);
    // The disabled button takes the focus from the first one but gets neither PRESSED nor CLICKED.
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_FOCUSED}));
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_FOCUSED));
    EXPECT_FALSE(lv_obj_has_state(a, LV_STATE_FOCUSED));
}

}  // namespace
