/*
 * Sets up the SDK's memory pools and the VIN library, and takes them down again. Setup first
 * clears the pools with AX_POOL_Exit; if even that fails, the machine is rebooted, at most once in
 * a row. A marker file carries that fact over the reboot, and a later successful AX_POOL_Exit
 * removes it, which allows one reboot again.
 */
#include <spdlog/logger.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "axera_records.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "vidaxo/axera_util.h"

namespace vidaxo {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds before_reboot{1000};
constexpr std::chrono::milliseconds after_reboot{5000};

void remove_reboot_marker() {
    // The error code overload does not throw on a file system error, and a marker that does not
    // exist is no error at all.
    std::error_code ignored;
    fs::remove(tools::fixed_path(reboot_marker_path), ignored);
}

}  // namespace

bool AxeraUtil::pool_init(int32_t pool_w, int32_t pool_h) {
    if (!succeeded(AX_POOL_Exit(), "AX_POOL_Exit failed")) {
        reboot_once();
        return false;
    }
    remove_reboot_marker();

    const AX_POOL_FLOORPLAN_T plan =
        records::common_pool_plan(static_cast<uint32_t>(pool_w), static_cast<uint32_t>(pool_h));
    const AX_POOL_CONFIG_T& common = plan.CommPool[0];
    if (AX_POOL_SetConfig(&plan) != AX_SUCCESS) {
        log().info("{} Create common pool err! Pool[0] BlkSize:{}, BlkCnt:{}", function_prefix(),
                   common.BlkSize, common.BlkCnt);
        return false;
    }
    if (const int32_t ret = AX_POOL_Init(); ret != AX_SUCCESS) {
        log().error("{} AX_POOL_Init fail! ret=0x{:X}", function_prefix(), static_cast<uint32_t>(ret));
        return false;
    }
    log().debug("{} Create common pool success! Pool[0] BlkSize:{}, BlkCnt:{}", function_prefix(),
                common.BlkSize, common.BlkCnt);

    // This pool is apart from the common one. Its id is kept in ivps_pool, where ivps_init picks
    // it up for both the group and its output channel.
    AX_POOL_CONFIG_T ivps = records::ivps_pool_config();
    const AX_POOL id = AX_POOL_CreatePool(&ivps);
    ivps_pool = static_cast<int32_t>(id);
    if (id == AX_INVALID_POOLID) {
        log().error("{} AX_POOL_CreatePool failed for IVPS pool, ret=0x{:X}", function_prefix(), id);
        return false;
    }
    log().debug("{} IVPS pool created successfully with PoolID: {}", function_prefix(), id);

    return succeeded(AX_VIN_Init(), "AX_VIN_Init failed");
}

bool AxeraUtil::pool_deinit() {
    // The reverse of pool_init: VIN goes before the pools. If VIN cannot be shut down, the pools
    // are left alone.
    if (!succeeded(AX_VIN_Deinit(), "AX_VIN_DeInit failed")) return false;
    if (!succeeded(AX_POOL_Exit(), "AX_POOL_Exit failed")) return false;
    remove_reboot_marker();
    return true;
}

// Two failing starts in a row: the first finds no marker, creates it and reboots; the second finds
// it, logs and returns, so pool_init just fails.
void AxeraUtil::reboot_once() {
    const fs::path marker = tools::fixed_path(reboot_marker_path);
    if (std::ifstream(marker)) {
        log().error("{} Already rebooted once, not rebooting again", function_prefix());
        return;
    }
    std::error_code error;
    fs::create_directories(marker.parent_path(), error);
    std::ofstream(marker).close();
    // Without the marker the next start would reboot again, and so on for ever.
    if (!fs::is_regular_file(marker, error)) {
        log().error("{} Cannot create {}, not rebooting", function_prefix(), marker.string());
        return;
    }
    log().warn("{} Rebooting system due to AX_POOL_Exit failure...", function_prefix());
    // Flushes the marker to disk, since a marker lost in the reboot would let the next start
    // reboot again.
    sync();
    sleep(before_reboot);
    if (std::system("reboot") != 0) log().error("{} reboot failed", function_prefix());
    // The reboot command can return while the system is still going down; this keeps the caller
    // from carrying on meanwhile. The sleep used here is the member, not the one from unistd.h.
    sleep(after_reboot);
}

}  // namespace vidaxo
