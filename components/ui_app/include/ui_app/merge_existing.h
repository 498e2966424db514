#pragma once

#include <nlohmann/json.hpp>

// The existing-keys rule of the UI endpoints' set: each key of the request that the document already has
// takes the request's value when both are numbers (integer, unsigned or float alike) or both have the same
// other JSON type; objects merge member by member under the same rule. Keys the document lacks and values
// of another type are ignored. A request that is not an object changes nothing.
void merge_existing(nlohmann::json& document, const nlohmann::json& request);
