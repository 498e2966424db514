/*
 * Tests how the bubbler passes events up the object tree. The fixture builds root, tile and label
 * inside one another and records which input events reach root, so each test registers some
 * objects, sends an event and compares that record. The last test checks the policies alone,
 * without LVGL objects.
 */
#include "lvgl_main/event_bubble/event_bubbler.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvgl_main/event_bubble/event_bubble_policies.h"

namespace {

class Bubbling : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        lv_display_create(320, 172);
        root = lv_obj_create(lv_screen_active());
        tile = lv_obj_create(root);
        label = lv_obj_create(tile);
        // The callback hears every event of root and writes into the fixture's vector through the
        // user data pointer.
        lv_obj_add_event_cb(root, record, LV_EVENT_ALL, &reached_root);
        bubbler->set_policy(std::make_shared<FixedCodesBubblePolicy<LV_EVENT_LONG_PRESSED>>());
    }
    void TearDown() override {
        // The fixture lets go of the bubbler while the LVGL objects still exist; lv_deinit() then
        // removes them.
        bubbler.reset();
        lv_deinit();
    }

    static void record(lv_event_t* e) {
        auto code = lv_event_get_code(e);
        // Drops the codes above the input events, such as those for drawing and layout, which LVGL
        // sends to root by itself.
        if (code <= LV_EVENT_RELEASED)
            static_cast<std::vector<int>*>(lv_event_get_user_data(e))->push_back(code);
    }

    std::shared_ptr<LvEventBubbler> bubbler = std::make_shared<LvEventBubbler>();
    lv_obj_t* root = nullptr;
    lv_obj_t* tile = nullptr;
    lv_obj_t* label = nullptr;
    std::vector<int> reached_root;
};

TEST_F(Bubbling, ALongPressTravelsThroughRegisteredObjectsOnly) {
    bubbler->add(root);
    bubbler->add(tile);
    bubbler->add(label);
    // Adding label twice must not double its events: the long press below arrives at root once.
    // The click does not arrive, since the policy names only LONG_PRESSED.
    bubbler->add(label);
    lv_obj_send_event(label, LV_EVENT_LONG_PRESSED, nullptr);
    lv_obj_send_event(label, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(reached_root, std::vector<int>{LV_EVENT_LONG_PRESSED});

    reached_root.clear();
    // With tile unregistered the chain breaks there: an event from label gets no further than
    // tile, and one sent to tile itself stays there too.
    bubbler->remove(tile);
    lv_obj_send_event(label, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_TRUE(reached_root.empty());
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_TRUE(reached_root.empty());
}

// Only the sender has to be registered for one step up: root was never added, yet it receives the
// event from tile.
TEST_F(Bubbling, AnUnregisteredParentGetsTheEventAndKeepsIt) {
    bubbler->add(tile);
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(reached_root, std::vector<int>{LV_EVENT_LONG_PRESSED});
}

TEST_F(Bubbling, AfterClearNothingTravelsAndReAddedObjectsBubbleOnce) {
    bubbler->add(tile);
    bubbler->clear();
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_TRUE(reached_root.empty());
    // A single entry afterwards shows that clear() left no earlier registration that would send
    // the event twice.
    bubbler->add(tile);
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(reached_root, std::vector<int>{LV_EVENT_LONG_PRESSED});
}

TEST_F(Bubbling, ADeletedObjectLeavesTheBubbler) {
    bubbler->add(tile);
    bubbler->add(label);
    // Deleting tile deletes its child label as well, so both registrations have to go.
    lv_obj_delete(tile);
    // Neither deleted object may be touched again: removing or clearing must not reach freed memory.
    bubbler->remove(label);
    bubbler->clear();
    // A new object may be given the address of a deleted one; a stale entry for that address could
    // then keep it from being registered.
    lv_obj_t* fresh = lv_obj_create(root);
    bubbler->add(fresh);
    lv_obj_send_event(fresh, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(reached_root, std::vector<int>{LV_EVENT_LONG_PRESSED});
}

TEST_F(Bubbling, WithoutAPolicyNothingTravels) {
    auto bare = std::make_shared<LvEventBubbler>();
    EXPECT_FALSE(bare->set_policy(nullptr));
    bare->add(tile);
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_TRUE(reached_root.empty());
    // A refused null leaves the earlier policy in force, so the event still travels. Tile is now
    // registered with both bubblers, and the single entry shows that the one without a policy adds
    // nothing.
    EXPECT_FALSE(bubbler->set_policy(nullptr));
    bubbler->add(tile);
    lv_obj_send_event(tile, LV_EVENT_LONG_PRESSED, nullptr);
    EXPECT_EQ(reached_root, std::vector<int>{LV_EVENT_LONG_PRESSED});
}

TEST(BubblePolicies, BubbleTheirCodes) {
    struct Case {
        std::shared_ptr<IEventBubblePolicy> policy;
        std::vector<int> codes;
    } cases[] = {
        {std::make_shared<LvLivePreviewEventBubblePolicy>(), {1, 5, 6, 7, 8}},
        {std::make_shared<LvHostInfoEventBubblePolicy>(), {5}},
        {std::make_shared<LvWindowSettingsEventBubblePolicy>(), {5}},
        {std::make_shared<LvWindowSettingsBtnEventBubblePolicy>(), {1, 4, 5, 7, 8}},
        {std::make_shared<LvSettingsPolicy>(), {4, 5, 6, 7}},
        {std::make_shared<LvWindowUserAPPEventBubblePolicy>(), {5}},
        {std::make_shared<LvWindowUserAPPBtnEventBubblePolicy>(), {1, 4, 5, 7, 8}},
        {std::make_shared<LvStatusBarEventBubblePolicy>(), {1, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        std::vector<int> bubbled;
        // Codes are tried in rising order, so the expected lists must be sorted. The values 0, 9,
        // 100 and -1 are accepted by none of the policies.
        for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, -1}) {
            if (c.policy->should_bubble(code)) bubbled.push_back(code);
        }
        EXPECT_EQ(bubbled, c.codes);
    }
}

}  // namespace
