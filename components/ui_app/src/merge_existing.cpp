/*
 * Overwrites matching members of the document in place and calls itself for nested objects, whose
 * unmentioned members therefore survive.
 */
#include "ui_app/merge_existing.h"

void merge_existing(nlohmann::json& document, const nlohmann::json& request) {
    if (!document.is_object() || !request.is_object()) return;
    for (const auto& [key, value] : request.items()) {
        if (!document.contains(key)) continue;
        auto& stored = document[key];
        // Tested before type(), which differs between integer, unsigned and float: a stored 1 can
        // become 2.75.
        if (stored.is_number() && value.is_number()) {
            stored = value;
        } else if (stored.type() == value.type()) {
            if (stored.is_object()) {
                merge_existing(stored, value);
            } else {
                stored = value;
            }
        }
    }
}
