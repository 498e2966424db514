#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The number at the path of nested objects, as a 32-bit integer with any fraction cut off. Nothing when a
// member is missing, the way leads through something that is not an object, or the value is not a number
// or lies outside the 32-bit range.
std::optional<int32_t> reply_int32(const nlohmann::json& reply, std::initializer_list<const char*> path);

// The quality class of an H.264 bit rate: "LOW", from 3500 "MIDDLE", from 4500 "HIGH", from 7500 "EXTRA".
std::string_view quality_class(int32_t bitrate);
