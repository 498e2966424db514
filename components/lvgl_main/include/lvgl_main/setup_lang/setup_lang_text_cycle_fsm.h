#pragma once

#include <cstdint>
#include <vector>

#include "lvgl.h"
#include "tinyfsm.hpp"

// Makes one label cycle through texts (a greeting in several languages): fade in, hold, fade out, next
// text. A skip (a tap) shows the next text at once with a new fade-in. UI thread; driven by LVGL's
// animations and timers.

struct EvFadeInDone : tinyfsm::Event {};
struct EvHoldDone : tinyfsm::Event {};
struct EvFadeOutDone : tinyfsm::Event {};
struct EvSkip : tinyfsm::Event {};

// What the machine works on; set by the screen before it starts the machine.
struct SetupLangCycleContext {
    lv_obj_t* label = nullptr;
    std::vector<const char*> texts;
    std::uint32_t index = 0;  // the text shown now
    std::uint32_t hold_ms = 2000;
};

extern SetupLangCycleContext setup_lang_cycle_context;

class SetupLangTextCycleFsm : public tinyfsm::Fsm<SetupLangTextCycleFsm> {
  public:
    static constexpr std::uint32_t fade_in_ms = 800;
    static constexpr std::uint32_t fade_out_ms = 1500;

    virtual ~SetupLangTextCycleFsm() = default;
    virtual void entry() {}
    virtual void exit() {}
    void react(const tinyfsm::Event&) {}
    virtual void react(const EvFadeInDone&) {}
    virtual void react(const EvHoldDone&) {}
    virtual void react(const EvFadeOutDone&) {}
    virtual void react(const EvSkip&) {}

    // Shows the first text on label and starts with its fade-in; false (nothing started) for a null label
    // or no texts. Deleting the label stops the cycle.
    static bool start_cycle(lv_obj_t* label, std::vector<const char*> texts, std::uint32_t hold_ms);
    // Ends the running animation or hold and forgets the label: the machine then acts on nothing.
    static void stop_cycle();
};

class StateSetupLangFadeIn : public SetupLangTextCycleFsm {
  public:
    using SetupLangTextCycleFsm::react;
    void entry() override;
    void react(const EvFadeInDone&) override;
    void react(const EvSkip&) override;

  private:
    lv_anim_t anim{};
};

class StateSetupLangHold : public SetupLangTextCycleFsm {
  public:
    using SetupLangTextCycleFsm::react;
    void entry() override;
    void react(const EvHoldDone&) override;
    void react(const EvSkip&) override;
    // Deletes the hold's timer if it runs.
    void cancel();

  private:
    lv_timer_t* timer = nullptr;
};

class StateSetupLangFadeOut : public SetupLangTextCycleFsm {
  public:
    using SetupLangTextCycleFsm::react;
    void entry() override;
    void react(const EvFadeOutDone&) override;
    void react(const EvSkip&) override;

  private:
    lv_anim_t anim{};
};

class StateSetupLangSetText : public SetupLangTextCycleFsm {
  public:
    void entry() override;
};
