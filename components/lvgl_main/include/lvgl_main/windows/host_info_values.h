#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// How the host-info window reads the agent's payload: pure functions, tested on their own.

// One load value of the payload (hundredths of a percent) as the window reads it: a number truncated to
// an integer and clamped to the int range (not-a-number reads 0), anything else 0; nothing when the
// payload is not an object or lacks the key.
std::optional<int32_t> payload_value(const nlohmann::json& payload, const char* key);

// The payload's bytes as JSON (no comments), or nothing when they do not parse.
std::optional<nlohmann::json> parse_payload(const std::vector<uint8_t>& bytes);

// The gauge texts: "{:0.1f}" of the percentage, and for the frequency the integer part of x * 50.
std::string load_text(float x);
std::string frequency_text(float x);
// The chart point of a percentage: its integer part, clamped to the int range.
int32_t chart_point(float x);
