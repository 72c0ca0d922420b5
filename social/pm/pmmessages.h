#pragma once
// The list of private-message sessions ("MESSAGES"): one row per partner, paged by the backend, searchable; a
// tap opens the conversation, a swipe to the left shows a delete button, the compose button opens the friend
// picker.
#include "engine/display.h"
#include "engine/json.h"

namespace pm {

/// The scene's name in the registry.
inline constexpr const char* kSessionsScene = "pmmessages";
/// Height of a session row.
constexpr float kSessionRowHeight = 50;

/// Registers the scene "pmmessages".
void registerSessionsScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newSessions(const engine::Json& params);

/// The last message as a row shows it: its first floor(30 * scaleFrom320) - 1 characters.
std::string cutLastMessage(const std::string& text, float scaleFrom320);

}  // namespace pm
