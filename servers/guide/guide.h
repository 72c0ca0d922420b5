#pragma once
// The scene "info": the app's guide. One list holds an introduction with an index of the nine sections, the
// sections under headers that stick while their content scrolls by, and at the end the contact section with
// the companion-app strips (servers/companion/companion.h). It links to the commands list, the maker's store
// page, a mail to support and the maker's social page in a web view.
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace servers::guide {

/// The scene's name in the registry.
inline constexpr const char* kGuideScene = "info";
/// The id of every section header row, and of the contact section's content row.
inline constexpr const char* kHeaderRowId = "headerRow";
inline constexpr const char* kContactRowId = "contactUsRow";
/// Height of a header row.
constexpr float kHeaderRowHeight = 26;

/// One entry of the index: its text and the id of the section's content row.
struct Section {
  std::string label;
  std::string row;
};
/// The nine sections in display order.
const std::vector<Section>& sectionLabels();

/// The height of a content row, from its fixed allowance and its measured paragraphs; 26 for a header.
float rowHeight(const std::string& rowId);

/// True when the home page should open the guide by itself: on the very first run (the app data's one-time
/// flag `tutorials.showInfoPage` not set yet) and only while the server flag `voiceFix` is off.
bool shouldOpenOnFirstRun();
/// The home page's one opening: sets and saves `tutorials.showInfoPage`, pushes `prevScene` (the current scene)
/// and `section` "information" and changes to the guide from below over 500 ms. Does nothing, and returns
/// false, when shouldOpenOnFirstRun() is false.
bool openOnFirstRun();

/// Registers the scene "info".
void registerGuideScene();
/// Builds the scene's root group for one visit; `params` is not read.
engine::ObjectPtr newGuide(const engine::Json& params);

}  // namespace servers::guide
