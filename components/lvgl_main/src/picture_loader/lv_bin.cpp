/*
 * Maps a KVMB picture file into memory and describes it to LVGL as an RGB565 image without copying
 * the pixels. load opens and maps the file, has check_kvmb examine the contents, then fills
 * image_, whose data points into the mapping; the image is therefore usable only while this object
 * lives.
 */
#include "lvgl_main/picture_loader/lv_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lvgl_main/picture_loader/kvmb_header.h"

LvBin::~LvBin() {
    if (mapping_ != nullptr) ::munmap(mapping_, length_);
    close_file();
}

void LvBin::close_file() {
    if (fd_ == -1) return;
    ::close(fd_);
    fd_ = -1;
}

bool LvBin::load(std::string_view path) {
    // Loading again would unmap pixels that LVGL may still draw from.
    if (loaded_) return false;
    const std::string file(path);
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ == -1) return false;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < static_cast<off_t>(KvmbHeader::size)) {
        close_file();
        return false;
    }
    void* mapping = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    // The mapping stays valid without the descriptor; kept open, a thousand pictures would use up the
    // process's descriptors.
    close_file();
    if (mapping == MAP_FAILED) return false;
    if (mapping_ != nullptr) ::munmap(mapping_, length_);
    length_ = static_cast<std::uint64_t>(info.st_size);
    mapping_ = mapping;

    const auto* bytes = static_cast<const std::uint8_t*>(mapping_);
    auto header = check_kvmb(bytes, length_);
    // The mapping of a refused file stays in mapping_ until the next load replaces it or the
    // destructor releases it.
    if (!header) return false;
    name_ = header->name;
    image_ = lv_image_dsc_t{};
    image_.header.magic = LV_IMAGE_HEADER_MAGIC;
    image_.header.cf = LV_COLOR_FORMAT_RGB565;
    image_.header.flags = 0;
    image_.header.w = header->width;
    image_.header.h = header->height;
    image_.header.stride = 2 * header->width;
    image_.data_size = header->data_size;
    image_.data = bytes + KvmbHeader::size;
    loaded_ = true;
    return true;
}
