#include "social/profile/own_profile.h"

namespace profile::own {

class Editor {};

EditorPtr attach(Seams) { return std::make_shared<Editor>(); }

void openImageSheet(const EditorPtr&, ImageSlot) {}

std::string megabytesText(int64_t) { return ""; }

}  // namespace profile::own
