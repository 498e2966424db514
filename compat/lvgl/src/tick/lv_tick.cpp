#include "core/lv_global.h"

extern "C" {

void lv_tick_inc(uint32_t tick_period) {
    lv::global().tick.fetch_add(tick_period, std::memory_order_relaxed);
}

uint32_t lv_tick_get(void) {
    auto& g = lv::global();
    if (auto cb = g.tick_cb.load(std::memory_order_acquire)) return cb();
    return g.tick.load(std::memory_order_relaxed);
}

uint32_t lv_tick_elaps(uint32_t prev_tick) {
    // Unsigned subtraction is exact across a wrap of the counter.
    return lv_tick_get() - prev_tick;
}

void lv_tick_set_cb(lv_tick_get_cb_t cb) {
    lv::global().tick_cb.store(cb, std::memory_order_release);
}

}  // extern "C"
