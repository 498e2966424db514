#include "ui_app/merge_existing.h"

void merge_existing(nlohmann::json& document, const nlohmann::json& request) {
    if (!document.is_object() || !request.is_object()) return;
    for (const auto& [key, value] : request.items()) {
        auto found = document.find(key);
        if (found == document.end()) continue;
        if (found->is_number() && value.is_number()) {
            *found = value;
        } else if (found->type() == value.type()) {
            if (found->is_object()) {
                merge_existing(*found, value);
            } else {
                *found = value;
            }
        }
    }
}
