/*
 * Creates LVGL groups and maps each to an opaque owner pointer, so that the owner can be looked up
 * from the group alone. Groups made here must be deleted here too, or their entries stay behind.
 */
#include "lvgl_main/windows/common/group_owner.h"

#include <unordered_map>

namespace {

// Only the UI thread touches LVGL and so this map.
std::unordered_map<const lv_group_t*, void*>& owners() {
    static std::unordered_map<const lv_group_t*, void*> map;
    return map;
}

}  // namespace

lv_group_t* create_owned_group(void* owner) {
    lv_group_t* group = lv_group_create();
    owners()[group] = owner;
    return group;
}

void delete_owned_group(lv_group_t* group) {
    if (!group) return;
    lv_group_delete(group);
    // A later group may get the same address, and a leftover entry would then name the wrong
    // owner.
    owners().erase(group);
}

void* group_owner_of(const lv_group_t* group) {
    const auto it = owners().find(group);
    // A group that was not created here has no entry and gives null.
    return it == owners().end() ? nullptr : it->second;
}
