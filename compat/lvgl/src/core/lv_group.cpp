/*
 * Keeps ordered sets of objects of which one at a time holds the focus, and moves that focus by
 * sending DEFOCUSED to the old holder and FOCUSED to the new one. Stepping, and the handover when
 * the focused member leaves, run through focus_move and focus_step, while lv_group_focus_obj picks
 * its target directly. Membership is stored twice, in the group's objs and in each object's group
 * pointer, and both must change together. Handlers run in the middle of these moves, so the result
 * of a send decides whether the move goes on.
 */
#include <algorithm>

#include "core/lv_global.h"
#include "core/lv_group_private.h"
#include "core/lv_obj_private.h"
#include "indev/lv_indev_private.h"

namespace {

// One hidden ancestor hides the object, so the walk goes up to the screen.
bool hidden_in_tree(const lv_obj_t* obj) {
    for (; obj; obj = obj->parent) {
        if (obj->flags & LV_OBJ_FLAG_HIDDEN) return true;
    }
    return false;
}

// HIDDEN is inherited from the ancestors here, DISABLED counts only on the object itself.
bool focusable(const lv_obj_t* obj) {
    return !lv_obj_has_state(obj, LV_STATE_DISABLED) && !hidden_in_tree(obj);
}

// The param of FOCUSED/DEFOCUSED sent by a group: the first pointer, else the oldest input device of the
// group.
lv_indev_t* focus_param(const lv_group_t* group) {
    const auto& indevs = lv::global().indevs;
    for (lv_indev_t* indev : indevs) {
        if (indev->type == LV_INDEV_TYPE_POINTER) return indev;
    }
    // The list is newest first, so walking it backwards meets the oldest device first.
    for (auto it = indevs.rbegin(); it != indevs.rend(); ++it) {
        if ((*it)->group == group) return *it;
    }
    return nullptr;
}

// Answers whether the focus moved. wrap_always serves the refocus.
bool focus_step(lv_group_t* group, bool forward, bool wrap_always) {
    if (group->frozen || group->objs.empty()) return false;
    const auto n = static_cast<int64_t>(group->objs.size());
    const auto found = std::find(group->objs.begin(), group->objs.end(), group->focused);
    // Without a focused member start is -1: the first step then lands on index 0 going forward, or
    // on n - 1 going back.
    const int64_t start = found == group->objs.end() ? -1 : found - group->objs.begin();
    const bool wrap = group->wrap || wrap_always;
    lv_obj_t* next = nullptr;
    int64_t i = start;
    for (int64_t steps = 0; steps < n; ++steps) {
        if (i < 0) {
            i = forward ? 0 : n - 1;
        } else {
            i += forward ? 1 : -1;
            if (i < 0 || i >= n) {
                if (!wrap) break;
                // With 3 members, stepping on from index 2 gives 3, wrapped to 0; stepping back
                // from 0 gives -1, wrapped to 2.
                i = (i + n) % n;
            }
        }
        // Back at the start means that no other member can take the focus. When start is -1 this
        // never matches, and the step count ends the loop.
        if (i == start) break;
        lv_obj_t* candidate = group->objs[static_cast<std::size_t>(i)];
        if (focusable(candidate)) {
            next = candidate;
            break;
        }
    }
    if (!next) return false;
    lv_indev_t* param = focus_param(group);
    lv_obj_t* old = group->focused;
    if (old) {
        // A result other than OK ends the move before focused is written. Answering true keeps
        // focus_move from touching the group again.
        if (lv_obj_send_event(old, LV_EVENT_DEFOCUSED, param) != LV_RESULT_OK) return true;
    }
    // Set between the two events: DEFOCUSED handlers still see the old holder, FOCUSED handlers
    // already see the new one.
    group->focused = next;
    if (lv_obj_send_event(next, LV_EVENT_FOCUSED, param) != LV_RESULT_OK) return true;
    if (group->focus_cb) group->focus_cb(group);
    return true;
}

// Every focus move that does not change the focus reaches the edge callback, whatever the reason.
void focus_move(lv_group_t* group, bool forward, bool wrap_always) {
    const bool moved = focus_step(group, forward, wrap_always);
    if (!moved && group->edge_cb) group->edge_cb(group, forward);
}

// Wraps even when the group's own wrap is off, so the first member can still hand over backwards
// to the last.
void refocus(lv_group_t* group) {
    focus_move(group, group->refocus_policy == LV_GROUP_REFOCUS_POLICY_NEXT, true);
}

// A removed focused member hands the focus on by the refocus policy, even in a frozen group; with no other
// candidate the focus is just cleared.
void refocus_after_removal(lv_group_t* group, lv_obj_t* obj) {
    // focus_step refuses a frozen group, so the freeze is lifted first; it is not restored
    // afterwards.
    group->frozen = false;
    if (group->objs.size() == 1) {
        lv_obj_send_event(obj, LV_EVENT_DEFOCUSED, focus_param(group));
        group->focused = nullptr;
        return;
    }
    refocus(group);
    // No candidate was found: the pointer must not outlive the membership.
    if (group->focused == obj) group->focused = nullptr;
}

}  // namespace

extern "C" {

lv_group_t* lv_group_create(void) {
    auto* group = new lv_group_t;
    lv::global().groups.push_back(group);
    return group;
}

// The deleted mark is set before DEFOCUSED goes out, so a handler that deletes the group again
// returns at once. Members only lose their back pointer; the objects live on.
void lv_group_delete(lv_group_t* group) {
    if (!group || group->deleted) return;
    auto& g = lv::global();
    group->deleted = true;
    if (group->focused) lv_obj_send_event(group->focused, LV_EVENT_DEFOCUSED, focus_param(group));
    for (lv_obj_t* obj : group->objs) obj->group = nullptr;
    group->objs.clear();
    group->focused = nullptr;
    group->focus_cb = nullptr;
    group->edge_cb = nullptr;
    for (lv_indev_t* indev : g.indevs) {
        if (indev->group == group) indev->group = nullptr;
    }
    if (g.default_group == group) g.default_group = nullptr;
    g.groups.erase(std::remove(g.groups.begin(), g.groups.end(), group), g.groups.end());
    // The code that sent the event deleting the group may still hold it; it is empty until freed.
    if (lv::input_in_progress()) {
        g.deleted_groups.push_back(group);
    } else {
        delete group;
    }
}

void lv_group_set_default(lv_group_t* group) {
    lv::global().default_group = group;
}

lv_group_t* lv_group_get_default(void) {
    return lv::global().default_group;
}

// An object belongs to one group at most. Adding it to the group it is already in takes it out and
// appends it at the end.
void lv_group_add_obj(lv_group_t* group, lv_obj_t* obj) {
    if (!group || !obj) return;
    if (obj->group) lv_group_remove_obj(obj);
    obj->group = group;
    group->objs.push_back(obj);
    // The first member takes the focus at once if it is neither disabled nor hidden; later members
    // wait for a move.
    if (group->objs.size() == 1) refocus(group);
}

// Swaps the places of two members of one group; the focus stays on the object that had it, which is
// focused again (the other one gets DEFOCUSED first, as the library does).
void lv_group_swap_obj(lv_obj_t* obj1, lv_obj_t* obj2) {
    lv_group_t* group = obj1->group;
    if (!group || group != obj2->group) return;
    // One pass over references swaps in place: [a, b, c] with a and c becomes [c, b, a].
    for (lv_obj_t*& member : group->objs) {
        if (member == obj1) {
            member = obj2;
        } else if (member == obj2) {
            member = obj1;
        }
    }
    lv_obj_t* focused = group->focused;
    if (focused != obj1 && focused != obj2) return;
    // Points at the other member first, because lv_group_focus_obj sends DEFOCUSED only to a
    // holder that differs from its target.
    group->focused = focused == obj1 ? obj2 : obj1;
    lv_group_focus_obj(focused);
}

void lv_group_remove_obj(lv_obj_t* obj) {
    lv_group_t* group = obj ? obj->group : nullptr;
    if (!group) return;
    // Must come before the erase: focus_step starts from the place of the leaving object. Removing
    // b from [a, b, c] hands the focus to a by the default policy, or to c by NEXT.
    if (group->focused == obj) refocus_after_removal(group, obj);
    group->objs.erase(std::remove(group->objs.begin(), group->objs.end(), obj), group->objs.end());
    obj->group = nullptr;
}

// Unlike single removals, this looks for no new holder, so only one DEFOCUSED is sent and the edge
// callback stays silent.
void lv_group_remove_all_objs(lv_group_t* group) {
    if (!group) return;
    if (group->focused) {
        lv_obj_send_event(group->focused, LV_EVENT_DEFOCUSED, focus_param(group));
        group->focused = nullptr;
    }
    for (lv_obj_t* obj : group->objs) obj->group = nullptr;
    group->objs.clear();
}

void lv_group_focus_obj(lv_obj_t* obj) {
    lv_group_t* group = obj ? obj->group : nullptr;
    if (!group || group->frozen) return;
    // If editing was on, the present holder gets a FOCUSED from this call before its DEFOCUSED
    // below.
    lv_group_set_editing(group, false);
    lv_indev_t* param = focus_param(group);
    // An object that already has the focus gets no DEFOCUSED, but the callback and FOCUSED still
    // follow.
    if (group->focused && group->focused != obj) {
        if (lv_obj_send_event(group->focused, LV_EVENT_DEFOCUSED, param) != LV_RESULT_OK) return;
    }
    group->focused = obj;
    // Here the callback runs before FOCUSED; in focus_step it runs after it.
    if (group->focus_cb) group->focus_cb(group);
    // The callback may have moved the focus: FOCUSED goes to whoever holds it now.
    if (group->focused) lv_obj_send_event(group->focused, LV_EVENT_FOCUSED, param);
}

void lv_group_focus_next(lv_group_t* group) {
    if (group) focus_move(group, true, false);
}

void lv_group_focus_prev(lv_group_t* group) {
    if (group) focus_move(group, false, false);
}

void lv_group_focus_freeze(lv_group_t* group, bool en) {
    group->frozen = en;
}

lv_obj_t* lv_group_get_focused(const lv_group_t* group) {
    return group ? group->focused : nullptr;
}

// A key without a receiver, or for a disabled one, is dropped and still answers OK. The event
// carries the address of the local c, so handlers must not keep it.
lv_result_t lv_group_send_data(lv_group_t* group, uint32_t c) {
    lv_obj_t* obj = lv_group_get_focused(group);
    if (!obj || lv_obj_has_state(obj, LV_STATE_DISABLED)) return LV_RESULT_OK;
    return lv_obj_send_event(obj, LV_EVENT_KEY, &c);
}

void lv_group_set_focus_cb(lv_group_t* group, lv_group_focus_cb_t focus_cb) {
    group->focus_cb = focus_cb;
}

void lv_group_set_edge_cb(lv_group_t* group, lv_group_edge_cb_t edge_cb) {
    group->edge_cb = edge_cb;
}

lv_group_focus_cb_t lv_group_get_focus_cb(const lv_group_t* group) {
    return group->focus_cb;
}

lv_group_edge_cb_t lv_group_get_edge_cb(const lv_group_t* group) {
    return group->edge_cb;
}

void lv_group_set_refocus_policy(lv_group_t* group, lv_group_refocus_policy_t policy) {
    group->refocus_policy = policy;
}

void lv_group_set_editing(lv_group_t* group, bool edit) {
    if (!group || group->editing == edit) return;
    group->editing = edit;
    // FOCUSED is sent again so that the holder picks up the new mode: the base object's handler
    // reads lv_group_get_editing and sets or clears EDITED. The mode must therefore be stored
    // before the send.
    if (group->focused) lv_obj_send_event(group->focused, LV_EVENT_FOCUSED, focus_param(group));
}

bool lv_group_get_editing(const lv_group_t* group) {
    return group && group->editing;
}

void lv_group_set_wrap(lv_group_t* group, bool en) {
    group->wrap = en;
}

bool lv_group_get_wrap(lv_group_t* group) {
    return group->wrap;
}

uint32_t lv_group_get_obj_count(lv_group_t* group) {
    return group ? static_cast<uint32_t>(group->objs.size()) : 0;
}

lv_obj_t* lv_group_get_obj_by_index(lv_group_t* group, uint32_t index) {
    if (!group || index >= group->objs.size()) return nullptr;
    return group->objs[index];
}

uint32_t lv_group_get_count(void) {
    return static_cast<uint32_t>(lv::global().groups.size());
}

// The index follows the order of creation, and deleting a group moves the later ones down by one.
lv_group_t* lv_group_by_index(uint32_t index) {
    const auto& groups = lv::global().groups;
    return index < groups.size() ? groups[index] : nullptr;
}

}  // extern "C"
