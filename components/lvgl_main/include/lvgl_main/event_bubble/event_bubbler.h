#pragma once

#include <memory>
#include <unordered_set>

#include "lvgl.h"

// Which event codes travel from a registered object to its parent.
class IEventBubblePolicy {
  public:
    virtual ~IEventBubblePolicy() = default;
    virtual bool should_bubble(int code) = 0;
};

class ILvEventBubbler {
  public:
    virtual ~ILvEventBubbler() = default;
    virtual bool set_policy(std::shared_ptr<IEventBubblePolicy> policy) = 0;
    virtual void add(lv_obj_t* obj) = 0;
    virtual void remove(lv_obj_t* obj) = 0;
    virtual void clear() = 0;
    virtual void handle_event(lv_event_t* e) = 0;
};

// Re-sends the events its policy names from each registered object to the object's parent, so a window's
// root sees, say, a long press anywhere on its registered descendants. UI thread only. A deleted object
// leaves the set by itself; the bubbler must outlive the objects it is registered on.
class LvEventBubbler : public ILvEventBubbler {
  public:
    ~LvEventBubbler() override;

    // False, keeping the policy, for an empty one.
    bool set_policy(std::shared_ptr<IEventBubblePolicy> policy) override;
    // Registers once, however often added.
    void add(lv_obj_t* obj) override;
    void remove(lv_obj_t* obj) override;
    // Removes every registration, so objects added again bubble once.
    void clear() override;
    void handle_event(lv_event_t* e) override;

  private:
    std::shared_ptr<IEventBubblePolicy> policy_;
    std::unordered_set<lv_obj_t*> objects_;
};

// The callback the bubbler registers; its user data is the bubbler.
void bubble_event_cb(lv_event_t* e);
