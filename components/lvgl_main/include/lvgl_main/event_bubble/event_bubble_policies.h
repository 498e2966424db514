/*
 * Fixes at compile time which LVGL events climb from a registered object to its parent. Each
 * policy carries its codes as template arguments and holds no state; LvEventBubbler takes one
 * through set_policy.
 */
#pragma once

#include "lvgl_main/event_bubble/event_bubbler.h"

// A policy that bubbles a fixed set of the input event codes 0 to 8.
template <int... Codes>
class FixedCodesBubblePolicy : public IEventBubblePolicy {
  public:
    // The fold compares code with each listed value and stops at the first match; an empty list
    // gives false.
    bool should_bubble(int code) override { return ((code == Codes) || ...); }
};

// The policies of the windows, pages and the status bar.
class LvLivePreviewEventBubblePolicy
    : public FixedCodesBubblePolicy<LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT,
                                    LV_EVENT_CLICKED, LV_EVENT_RELEASED> {};
// A click stays with the object; the parent hears only the long press.
class LvHostInfoEventBubblePolicy : public FixedCodesBubblePolicy<LV_EVENT_LONG_PRESSED> {};
class LvWindowSettingsEventBubblePolicy : public FixedCodesBubblePolicy<LV_EVENT_LONG_PRESSED> {};
class LvWindowSettingsBtnEventBubblePolicy
    : public FixedCodesBubblePolicy<LV_EVENT_PRESSED, LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED,
                                    LV_EVENT_CLICKED, LV_EVENT_RELEASED> {};
// Without PRESSED and RELEASED, the parent cannot follow when a touch starts or ends.
class LvSettingsPolicy : public FixedCodesBubblePolicy<LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED,
                                                       LV_EVENT_LONG_PRESSED_REPEAT, LV_EVENT_CLICKED> {};
class LvWindowUserAPPEventBubblePolicy : public FixedCodesBubblePolicy<LV_EVENT_LONG_PRESSED> {};
class LvWindowUserAPPBtnEventBubblePolicy
    : public FixedCodesBubblePolicy<LV_EVENT_PRESSED, LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED,
                                    LV_EVENT_CLICKED, LV_EVENT_RELEASED> {};
// SHORT_CLICKED is left out, so a short tap's click arrives once, as CLICKED.
class LvStatusBarEventBubblePolicy
    : public FixedCodesBubblePolicy<LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT,
                                    LV_EVENT_CLICKED, LV_EVENT_RELEASED> {};
