#pragma once
// The chat scene: the public room (section "chat", a root of the tab bar) and private conversations (section
// "pm", opened with `prevScene`, `fetchUdid`, `fetchNick` and `fetchUserid` pushed).
#include "engine/display.h"
#include "engine/json.h"
#include "social/chat/conversation.h"

namespace chat {

/// Default height of the input bar above the bottom of the screen while typing (the app data's keyboardHeight).
constexpr float kDefaultKeyboardHeight = 242;
/// Lowest keyboardHeight a drag of the input bar may set.
constexpr float kMinKeyboardHeight = 180;
/// Prefix of the users overlay's avatar cache files (kept apart from the right menu's "av-menu-").
inline constexpr const char* kUsersOverlayAvatarPrefix = "chatusers";

/// Registers the scene "chat".
void registerChatScene();
/// Builds the scene's root group for one visit.
engine::ObjectPtr newChat(const engine::Json& params);

}  // namespace chat
