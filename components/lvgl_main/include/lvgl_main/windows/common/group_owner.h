#pragma once

#include "lvgl.h"

// LVGL keeps no user data on a group, so a window's group callbacks find their window here.

// A new group whose callbacks find owner through group_owner.
lv_group_t* create_owned_group(void* owner);
// Deletes group and forgets its owner; null does nothing.
void delete_owned_group(lv_group_t* group);
// The owner group was created with; null for a group made otherwise.
void* group_owner_of(const lv_group_t* group);

template <typename Owner>
Owner* group_owner(const lv_group_t* group) {
    return static_cast<Owner*>(group_owner_of(group));
}
