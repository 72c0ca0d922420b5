#include "servers/pocketmine/card.h"

#include "core/globals.h"

namespace servers {

float pocketMineCardHeight() {
  const auto& g = core::globals();
  return 88 + g.pocketMineServersImageHeight + g.pocketmineBottomBgHeight;
}

bool preparePocketMineRecord(PocketMineServerRecord& record) { return record.is_object(); }

void renderPocketMineCard(const widgets::RowEvent&, PocketMineLook) {}

int queryServerStatus(const std::string&, const std::string&, std::function<void(const ServerStatusAnswer&)>) {
  return 0;
}

void applyServerStatus(PocketMineServerRecord&, const ServerStatusAnswer&) {}

std::string cleanHostName(std::string_view name) { return std::string(name); }

void joinPocketMineServer(const PocketMineServerRecord&) {}

void openScreenshotViewer(const PocketMineServerRecord&) {}

}  // namespace servers
