#pragma once

namespace lv {

// What a widget type keeps beyond the base object (a label's text, a slider's value...), owned by the object.
struct WidgetState {
    virtual ~WidgetState() = default;
};

}  // namespace lv
