/*
 * Brings up the input side: the MIPI receiver and its pads, then the VIN device and pipe, the
 * sensor object from a shared library, and the ISP. Each call that makes or starts something goes
 * through made(), which notes its undo call in mipi_steps or vin_steps. vin_deinit runs the VIN
 * list first and then the receiver's. pool_init must have run before, because it initialises the
 * VIN library.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <spdlog/logger.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "ax_board/mem_device.h"
#include "ax_isp_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_vin_api.h"
#include "axera_records.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "vidaxo/axera_util.h"

namespace vidaxo {
namespace {

struct PinmuxEntry {
    uint32_t address;
    uint32_t value;
};

// The pads of the MIPI lanes, in the order they are written.
constexpr std::array<PinmuxEntry, 11> pinmux_table{{
    {0x0230000C, 0x00020043},
    {0x02300018, 0x00040003},
    {0x02300024, 0x00000003},
    {0x02300030, 0x00040003},
    {0x0230003C, 0x00040003},
    {0x02300048, 0x00060003},
    {0x02300054, 0x00060003},
    {0x02300060, 0x00060003},
    {0x0230006C, 0x00030083},
    {0x02300078, 0x00030083},
    {0x02300084, 0x00040003},
}};

// mmap accepts only offsets that are multiples of the page size, so registers are reached by
// mapping the page around them.
constexpr size_t pinmux_page = 4096;

void log_dev_attr(spdlog::logger& log, const AX_VIN_DEV_ATTR_T& attr) {
    log.debug(
        "{} eDevMode: {}, bImgDataEnable: {}, bNonImgDataEnable: {}, eSnsIntfType: {}, eSnsMode: {}, "
        "eBayerPattern: {}, ePixelFmt: {}",
        function_prefix(), attr.eDevMode, static_cast<int>(attr.bImgDataEnable),
        static_cast<int>(attr.bNonImgDataEnable), attr.eSnsIntfType, attr.eSnsMode, attr.eBayerPattern,
        attr.ePixelFmt);
    for (size_t i = 0; i < std::size(attr.tDevImgRgn); ++i) {
        const AX_VIN_RECT_T& region = attr.tDevImgRgn[i];
        log.debug("{} tDevImgRgn[{}]: ({}, {}, {}, {})", function_prefix(), i, region.nStartX, region.nStartY,
                  region.nWidth, region.nHeight);
    }
    log.debug("{} tFrameRateCtrl.fSrcFrameRate: {:.2f}, tFrameRateCtrl.fDstFrameRate: {:.2f}",
              function_prefix(), attr.tFrameRateCtrl.fSrcFrameRate, attr.tFrameRateCtrl.fDstFrameRate);
    log.debug("{} tCompressInfo.enCompressMode: {}, tCompressInfo.u32CompressLevel: {}", function_prefix(),
              attr.tCompressInfo.enCompressMode, attr.tCompressInfo.u32CompressLevel);
    log.debug("{} szImgVc[0]: {}, szImgDt[0]: 0x{:02x}", function_prefix(), unsigned{attr.szImgVc[0]},
              unsigned{attr.szImgDt[0]});
}

}  // namespace

// Device 0 is used throughout. On failure dev_id returns to -1, but the undo calls noted so far
// stay in mipi_steps for a later vin_deinit to run.
bool AxeraUtil::axera_mipi_init() {
    if (!succeeded(AX_MIPI_RX_Init(), "AX_MIPI_RX_Init failed")) return false;
    mipi_steps.push("AX_MIPI_RX_DeInit failed", [] { return AX_MIPI_RX_DeInit(); });
    // The receiver reports no error for the lane combination; a bad one shows in the next calls.
    AX_MIPI_RX_SetLaneCombo(AX_LANE_COMBO_MODE_0);
    dev_id = 0;
    // The undo calls capture this copy, because dev_id may already be -1 when they run.
    const auto dev = static_cast<AX_U8>(dev_id);
    const AX_MIPI_RX_ATTR_T attr = records::mipi_rx_attr();
    bool ok = succeeded(AX_MIPI_RX_SetAttr(dev, &attr), "AX_MIPI_RX_SetAttr failed") &&
              succeeded(AX_MIPI_RX_Reset(dev), "AX_MIPI_RX_Reset") &&
              made(mipi_steps, AX_MIPI_RX_Start(dev), "AX_MIPI_RX_Start failed", "AX_MIPI_RX_Stop failed",
                   [dev] { return AX_MIPI_RX_Stop(dev); });
    if (ok && !set_pinmux()) {
        log().error("{} Set pinmux failed", function_prefix());
        ok = false;
    }
    if (!ok) dev_id = -1;
    return ok;
}

bool AxeraUtil::mipi_deinit() {
    // Taken here so that the log names this method and not the lambda below.
    const auto where = std::source_location::current();
    const bool released =
        mipi_steps.run([&](int32_t ret, const std::string& text) { return succeeded(ret, text, where); });
    // The receiver's release is one step of the teardown: once tried, it is done, so the next bring-up
    // notes the receiver afresh instead of stacking a second release on a stale one.
    mipi_steps.clear();
    return released;
}

bool AxeraUtil::made(TeardownSteps& steps, int32_t ret, std::string_view text, std::string undo_text,
                     std::function<int32_t()> undo, std::source_location where) {
    // A failed call leaves no undo step behind, so the list matches what really exists. The
    // caller's place is passed on so that the log names the method that made the SDK call.
    if (!succeeded(ret, text, where)) return false;
    steps.push(std::move(undo_text), std::move(undo));
    return true;
}

bool AxeraUtil::set_pinmux() {
    const std::string device = ax_board::mem_device_path();
    int fd = open(device.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) {
        log().error("{} Failed to open /dev/mem, error: {}", function_prefix(), std::strerror(errno));
        return false;
    }
    for (const PinmuxEntry& entry : pinmux_table) {
        // Splits the address into page and offset: 0x02300084 gives page 0x02300000 and offset
        // 0x084. Mapping for each entry anew lets the table hold addresses from different pages.
        const off_t page = static_cast<off_t>(entry.address & ~uint32_t{pinmux_page - 1});
        void* mapped = mmap(nullptr, pinmux_page, PROT_READ | PROT_WRITE, MAP_SHARED, fd, page);
        if (mapped == MAP_FAILED) {
            log().error("{} mmap failed for address 0x{:X}, error: {}", function_prefix(), entry.address,
                        std::strerror(errno));
            continue;
        }
        // Volatile, because nothing reads the word back and the compiler could otherwise drop the
        // write.
        auto* word = reinterpret_cast<volatile uint32_t*>(static_cast<uint8_t*>(mapped) +
                                                          (entry.address & (pinmux_page - 1)));
        *word = entry.value;
        munmap(mapped, pinmux_page);
    }
    close(fd);
    return true;
}

// Returns false at the first failing step and releases nothing itself, apart from a library
// without the sensor object; the rest waits in the step lists for vin_deinit.
bool AxeraUtil::vin_init() {
    if (!axera_mipi_init()) {
        log().error("{} axera_mipi_init failed, ret=0x{:X}", function_prefix(), 0);
        return false;
    }
    const auto dev = static_cast<AX_U8>(dev_id);
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);

    const AX_VIN_DEV_ATTR_T dev_attr = records::vin_dev_attr(w, h);
    log_dev_attr(log(), dev_attr);
    // One number serves as device, pipe, MIPI receiver and channel in the calls below.
    const AX_VIN_DEV_BIND_PIPE_T bind = records::vin_dev_bind_pipe(dev);
    const AX_VIN_PIPE_ATTR_T pipe_attr = records::vin_pipe_attr(w, h);
    // The device must exist before it can be configured and bound, and the pipe is created only
    // once those bindings are set.
    if (!made(vin_steps, AX_VIN_CreateDev(dev, &dev_attr), "AX_VIN_CreateDev failed",
              "AX_VIN_DestroyDev failed", [dev] { return AX_VIN_DestroyDev(dev); }) ||
        !succeeded(AX_VIN_SetDevAttr(dev, &dev_attr), "AX_VIN_SetDevAttr failed") ||
        !succeeded(AX_VIN_SetDevBindPipe(dev, &bind), "AX_VIN_SetDevBindPipe failed") ||
        !succeeded(AX_VIN_SetDevBindMipi(dev, dev), "AX_VIN_SetDevBindMipi failed") ||
        !made(vin_steps, AX_VIN_CreatePipe(dev, &pipe_attr), "AX_VIN_CreatePipe failed",
              "AX_VIN_DestroyPipe failed", [dev] { return AX_VIN_DestroyPipe(dev); }) ||
        !succeeded(AX_VIN_SetPipeAttr(dev, &pipe_attr), "AX_VI_SetPipeAttr failed")) {
        return false;
    }

    const std::string library = tools::fixed_path(sensor_library_path);
    sensor_lib = dlopen(library.c_str(), RTLD_LAZY);
    if (sensor_lib == nullptr) {
        log().error("{} ISP dlopen failed: {}", function_prefix(), library);
        return false;
    }
    log().debug("{} dlopen {} success", function_prefix(), library);
    // A module without the object is refused here: the SDK would take a null sensor as one.
    auto* sensor = static_cast<AX_SENSOR_REGISTER_FUNC_T*>(dlsym(sensor_lib, sensor_object_name));
    if (sensor == nullptr) {
        log().error("{} {} not found in {}", function_prefix(), sensor_object_name, library);
        // Closed by hand because the undo step for the library is pushed only after this check.
        dlclose(sensor_lib);
        sensor_lib = nullptr;
        return false;
    }
    // Noted before the sensor is registered: the object lives inside the library, which must stay
    // loaded while the ISP uses it. The step reports success because dlclose has no SDK code to
    // pass on.
    vin_steps.push("dlclose failed", [this] {
        close_sensor_library();
        return AX_SUCCESS;
    });

    const AX_SNS_ATTR_T sns = records::sns_attr(w, h);
    const AX_VIN_CHN_ATTR_T chn = records::vin_chn_attr(w, h);
    // The && chain stops at the first failure. If AX_ISP_Open fails in a fresh bring-up, vin_steps
    // holds five undo calls: destroy device, destroy pipe, close library, unregister sensor and
    // destroy ISP. Streaming is switched on last, when the channel, pipe, ISP and device are all
    // running.
    return made(vin_steps, AX_ISP_RegisterSensor(dev, sensor), "AX_ISP Register Sensor Failed",
                "AX_ISP_UnRegisterSensor failed", [dev] { return AX_ISP_UnRegisterSensor(dev); }) &&
           succeeded(AX_ISP_SetSnsAttr(dev, &sns), "AX_ISP_SetSnsAttr failed") &&
           made(vin_steps, AX_ISP_Create(dev), "AX_ISP_Create failed", "AX_ISP_Destroy failed",
                [dev] { return AX_ISP_Destroy(dev); }) &&
           made(vin_steps, AX_ISP_Open(dev), "AX_ISP_Open failed", "AX_ISP_Close failed",
                [dev] { return AX_ISP_Close(dev); }) &&
           succeeded(AX_VIN_SetChnAttr(dev, dev, &chn), "AX_VIN_SetChnAttr failed") &&
           succeeded(AX_VIN_SetChnFrameMode(dev, dev, AX_VIN_FRAME_MODE_OFF),
                     "AX_VIN_SetChnFrameMode failed") &&
           made(vin_steps, AX_VIN_EnableChn(dev, dev), "AX_VIN_EnableChn failed", "AX_VIN_DisableChn failed",
                [dev] { return AX_VIN_DisableChn(dev, dev); }) &&
           made(vin_steps, AX_VIN_StartPipe(dev), "AX_VIN_StartPipe failed", "AX_VIN_StopPipe failed",
                [dev] { return AX_VIN_StopPipe(dev); }) &&
           made(vin_steps, AX_ISP_Start(dev), "AX_ISP_Start failed", "AX_ISP_Stop failed",
                [dev] { return AX_ISP_Stop(dev); }) &&
           made(vin_steps, AX_VIN_EnableDev(dev), "AX_VIN_EnableDev failed", "AX_VIN_DisableDev failed",
                [dev] { return AX_VIN_DisableDev(dev); }) &&
           made(vin_steps, AX_ISP_StreamOn(dev), "AX_ISP_StreamOn failed", "AX_ISP_StreamOff failed",
                [dev] { return AX_ISP_StreamOff(dev); });
}

void AxeraUtil::close_sensor_library() {
    dlclose(sensor_lib);
    log().debug("{} dlclose {}", function_prefix(), tools::fixed_path(sensor_library_path));
    sensor_lib = nullptr;
}

bool AxeraUtil::vin_deinit() {
    const auto where = std::source_location::current();
    // If the VIN steps fail, the receiver and dev_id are left as they are and the caller gets
    // false.
    if (!vin_steps.run([&](int32_t ret, const std::string& text) { return succeeded(ret, text, where); }))
        return false;
    // The list is empty when the receiver was never initialised or has already been released. A
    // failure here is logged but does not change the result.
    if (!mipi_steps.empty() && !mipi_deinit()) log().error("{} MIPI deinit failed", function_prefix());
    dev_id = -1;
    return true;
}

}  // namespace vidaxo
