#pragma once
// Values that cross module boundaries: request parameters, answers, app events, scene properties, app data.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
}  // namespace engine
