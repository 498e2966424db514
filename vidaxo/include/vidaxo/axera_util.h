#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/logger.h"
#include "vidaxo/bridge_format.h"
#include "vidaxo/sleeper.h"
#include "vidaxo/teardown_steps.h"

namespace vidaxo {

// Present while vidaxo has rebooted the appliance once because the pool manager could not be reset.
inline constexpr const char* reboot_marker_path = "/var/lib/kvm/have_reboot";
// The dummy sensor module that drives the ISP for the bridge's input, and the object it exports.
inline constexpr const char* sensor_library_path = "/opt/lib/libsns_dummy.so";
inline constexpr const char* sensor_object_name = "gSnsdummyObj";

// The common pool is sized once, for the largest input, whatever the input is.
inline constexpr int32_t pool_width = 3840;
inline constexpr int32_t pool_height = 2400;

// vidaxo's one owner of the SoC's media libraries and of the capture pipeline: the media system, the
// memory pools, the MIPI receiver with its pin mux, VIN and its ISP, IVPS group 0 with output channel 0
// (320x172 RGB565 frames for lumeno) and the VIN->IVPS link. Every operation answers false at its first
// failed call, which it logs with the call's result as unsigned hexadecimal, and leaves in place what it
// had done; each teardown then takes down only what its bring-up made, so a failed bring-up never stops
// the next one. Nothing is logged before init.
class AxeraUtil : public ILogger {
  public:
    // The pipeline's input format. sleep passes the reboot path's waits.
    AxeraUtil(int32_t width, int32_t height, int32_t fps, Sleeper sleep = real_sleep);
    // Releases the pools and the media system when it was initialised.
    ~AxeraUtil() override;
    AxeraUtil(const AxeraUtil&) = delete;
    AxeraUtil& operator=(const AxeraUtil&) = delete;

    // Logs as "AxeraUtil".
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    // AX_SYS_Init, once.
    bool sys_init();

    // Resets the pool manager and creates the common pools for width x height and the pool "ivps_pool",
    // then initialises VIN. A pool manager that cannot be reset reboots the appliance once (guarded by
    // reboot_marker_path), and never when the marker cannot be made.
    bool pool_init(int32_t width, int32_t height);
    // AX_VIN_Deinit, AX_POOL_Exit, then the reboot marker is removed.
    bool pool_deinit();

    // Writes the eleven pin-mux registers of the MIPI lanes through the memory device. False only when
    // the device does not open; a register page that cannot be mapped is logged and skipped.
    bool set_pinmux();

    // The MIPI receiver, the VIN device, pipe and channel, the sensor module and the ISP, for the current
    // input format; vin_deinit takes down what is up in reverse order, stopping at the first failure,
    // and then the MIPI receiver (whose failure is only logged).
    bool vin_init();
    bool vin_deinit();
    bool mipi_deinit();

    // IVPS group 0 with output channel 0 fed from "ivps_pool"; ivps_deinit takes down what is up and
    // stops at the first failure.
    bool ivps_init();
    bool ivps_deinit();

    // The system link from the VIN channel to the IVPS group; unlink without one does nothing.
    bool link();
    bool unlink();

    // The input format the pipeline is built for; a rebuild sets the next one before vin_init.
    BridgeFormat format() const { return {width, height, fps}; }
    void set_format(const BridgeFormat& next);

    // Sends the value as one compact JSON text (no framing) to the client socket. False for a
    // descriptor below 0 and for a failed send; a partial send counts as sent.
    bool send_json_message(int fd, const nlohmann::json& message);

    // Takes one frame from the VIN channel within timeout_ms and writes its stride x height x 2 bytes of
    // YUYV 4:2:2 to the file; false when no frame came or the file could not be written.
    bool dump_yuyv_frame(const std::string& path, int32_t timeout_ms);

  private:
    bool axera_mipi_init();
    void reboot_once();
    void close_sensor_library();
    // succeeded(), and on success notes undo for the stage's teardown.
    bool made(TeardownSteps& steps, int32_t ret, std::string_view text, std::string undo_text,
              std::function<int32_t()> undo, std::source_location where = std::source_location::current());

    spdlog::logger& log();
    // Logs a failed call as "<text>, ret=0x<result>" at level error; answers whether ret is success.
    bool succeeded(int32_t ret, std::string_view text,
                   std::source_location where = std::source_location::current());

    bool sys_inited = false;
    std::shared_ptr<DefaultLogger2> logger;
    int32_t dev_id = -1;
    int32_t ivps_group = -1;
    void* sensor_lib = nullptr;
    int32_t width;
    int32_t height;
    int32_t fps;
    int32_t ivps_pool = -1;
    bool vin_linked = false;
    TeardownSteps mipi_steps;
    TeardownSteps vin_steps;
    TeardownSteps ivps_steps;
    Sleeper sleep;
};

}  // namespace vidaxo
