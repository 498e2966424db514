// Every case of this binary leaves the process as a fresh one: when the binary runs whole, the next
// start-up must not meet the host-info channel, worker pool, media-library calls or files of the last.

#include <thread>

#include "ax_sim/control.h"
#include "hub_reset.h"
#include "test_support/sandbox_snapshot.h"
#include "tools/worker_pool.h"

namespace {

// Start-up's stop joins the pool, which then runs no job again.
void renew_worker_pool() {
    worker_pool() =
        std::make_unique<asio::thread_pool>(tools::pool_threads(std::thread::hardware_concurrency()));
}

[[maybe_unused]] const bool installed = test_support::leave_each_case_fresh([] {
    // Start-up keeps its channel, bound to the host-info port, for the rest of the process.
    HubReset::reset();
    renew_worker_pool();
    ax_sim::clear_journal();
});

}  // namespace
