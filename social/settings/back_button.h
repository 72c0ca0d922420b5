#pragma once
// The toolbar's back button of the screens opened on top of another one: it pops what the opener pushed,
// clears the scene's timers and listeners, and returns to the scene read at build with the mirror effect.
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"

namespace social {

/// A 40 x 40 back button ("back.png", "back-over.png") 10 px from the toolbar's left edge. Its release pops
/// `popKeys` from the scene-property stack, dispatches "clearLocalTimersAndListeners" and changes to
/// `prevScene` with "toRightNew".
void addBackButton(creator::Toolbar& toolbar, const std::string& id, const std::string& prevScene,
                   std::vector<std::string> popKeys = {"prevScene"});

}  // namespace social
