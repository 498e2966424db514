// Feeds arbitrary files to the picture check. It may not read beyond the file, and an accepted picture's
// pixels lie inside it.
#include <cstddef>
#include <cstdint>

#include "lvgl_main/picture_loader/kvmb_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto header = check_kvmb(data, size);
    if (header &&
        (KvmbHeader::size + header->data_size > size ||
         std::uint64_t{2} * header->width * header->height > header->data_size || header->name.size() > 32)) {
        __builtin_trap();
    }
    return 0;
}
