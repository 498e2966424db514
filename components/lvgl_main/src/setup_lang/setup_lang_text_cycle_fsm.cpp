/*
 * Cycles one label through a list of texts: it fades in, holds, fades out, and gets its next text
 * while transparent. Each state's entry starts an LVGL animation or timer whose callback
 * dispatches the event that leaves the state, so control runs FadeIn, Hold, FadeOut, SetText and
 * back to FadeIn. The states share setup_lang_cycle_context, where a null label means that no
 * cycle runs and entries start nothing. A skip event first cancels the pending animation or timer,
 * then goes straight to SetText.
 */
#include "lvgl_main/setup_lang/setup_lang_text_cycle_fsm.h"

SetupLangCycleContext setup_lang_cycle_context;

FSM_INITIAL_STATE(SetupLangTextCycleFsm, StateSetupLangFadeIn)

namespace {

void set_opacity(void* label, int32_t value) {
    lv_obj_set_style_opa(static_cast<lv_obj_t*>(label), static_cast<lv_opa_t>(value), 0);
}

// Starts an opacity animation of the label that dispatches Done when it completes.
template <class Done>
void fade(lv_anim_t& anim, int32_t from, int32_t to, std::uint32_t ms) {
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, setup_lang_cycle_context.label);
    lv_anim_set_values(&anim, from, to);
    lv_anim_set_duration(&anim, ms);
    lv_anim_set_exec_cb(&anim, set_opacity);
    // The lambda captures nothing, so it converts to the plain function pointer LVGL takes; the
    // template parameter carries the event type.
    lv_anim_set_completed_cb(&anim, [](lv_anim_t*) { SetupLangTextCycleFsm::dispatch(Done{}); });
    lv_anim_start(&anim);
}

void stop_fading() {
    if (setup_lang_cycle_context.label != nullptr)
        lv_anim_delete(setup_lang_cycle_context.label, set_opacity);
}

void on_label_deleted(lv_event_t* e) {
    // The callback stays on labels from earlier cycles, so only the deletion of the current label
    // may end the cycle.
    if (lv_event_get_target(e) == setup_lang_cycle_context.label) SetupLangTextCycleFsm::stop_cycle();
}

}  // namespace

bool SetupLangTextCycleFsm::start_cycle(lv_obj_t* label, std::vector<const char*> texts,
                                        std::uint32_t hold_ms) {
    if (label == nullptr || texts.empty()) return false;
    // Must run before the context is overwritten, because the old animation is found through the
    // old label.
    stop_cycle();
    setup_lang_cycle_context = SetupLangCycleContext{label, std::move(texts), 0, hold_ms};
    lv_obj_add_event_cb(label, on_label_deleted, LV_EVENT_DELETE, nullptr);
    // SetText advances the index before it shows a text, so text 0 has to be set here.
    lv_label_set_text(label, setup_lang_cycle_context.texts[0]);
    start();
    return true;
}

void SetupLangTextCycleFsm::stop_cycle() {
    stop_fading();
    state<StateSetupLangHold>().cancel();
    // Cleared last, since stop_fading() needs the label to find its animation.
    setup_lang_cycle_context.label = nullptr;
}

void StateSetupLangFadeIn::entry() {
    if (setup_lang_cycle_context.label == nullptr) return;
    fade<EvFadeInDone>(anim, LV_OPA_TRANSP, LV_OPA_COVER, fade_in_ms);
}

void StateSetupLangFadeIn::react(const EvFadeInDone&) {
    transit<StateSetupLangHold>();
}

void StateSetupLangFadeIn::react(const EvSkip&) {
    stop_fading();
    transit<StateSetupLangSetText>();
}

void StateSetupLangHold::entry() {
    if (setup_lang_cycle_context.label == nullptr) return;
    timer = lv_timer_create(
        [](lv_timer_t*) {
            // LVGL timers repeat, so the timer is deleted on its first run, before the dispatch
            // moves on to the fade-out.
            state<StateSetupLangHold>().cancel();
            dispatch(EvHoldDone{});
        },
        setup_lang_cycle_context.hold_ms, nullptr);
}

void StateSetupLangHold::cancel() {
    if (timer == nullptr) return;
    lv_timer_delete(timer);
    timer = nullptr;
}

void StateSetupLangHold::react(const EvHoldDone&) {
    transit<StateSetupLangFadeOut>();
}

void StateSetupLangHold::react(const EvSkip&) {
    cancel();
    transit<StateSetupLangSetText>();
}

void StateSetupLangFadeOut::entry() {
    if (setup_lang_cycle_context.label == nullptr) return;
    fade<EvFadeOutDone>(anim, LV_OPA_COVER, LV_OPA_TRANSP, fade_out_ms);
}

void StateSetupLangFadeOut::react(const EvFadeOutDone&) {
    transit<StateSetupLangSetText>();
}

void StateSetupLangFadeOut::react(const EvSkip&) {
    stop_fading();
    transit<StateSetupLangSetText>();
}

void StateSetupLangSetText::entry() {
    auto& context = setup_lang_cycle_context;
    if (context.label == nullptr || context.texts.empty()) return;
    // Wraps at the end: with three texts, index 2 becomes (2 + 1) % 3 = 0. A single text stays at
    // 0 and fades in again.
    context.index = (context.index + 1) % static_cast<std::uint32_t>(context.texts.size());
    lv_label_set_text(context.label, context.texts[context.index]);
    transit<StateSetupLangFadeIn>();
}
