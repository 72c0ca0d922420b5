#include "core/rateapp.h"

#include <algorithm>

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/globals.h"
#include "engine/services/native.h"

namespace rateapp {
namespace {

using engine::Json;
namespace json = engine::json;

// The rate record as the app data holds it, whole: a missing or mistyped field has its default, so a damaged
// record never stops the scene that counts the visit.
Json rateRecord(const Json& appdata) {
  Json rate = json::object(appdata, "rateApp2");
  rate["checks"] = json::integer(rate, "checks", 1, 0, kMaxChecks);
  rate["hasRated"] = json::string(rate, "hasRated", "no");
  return rate;
}

Json currentAppData() {
  Json record = creator::appData();
  return record.is_object() ? record : creator::defaultAppData();
}

}  // namespace

bool isPromptDue(int64_t checks) {
  return checks == 10 || checks == 30 || checks == 70 || (checks > 0 && checks % 100 == 0);
}

void checkHasRated() {
  Json record = currentAppData();
  Json rate = rateRecord(record);
  if (rate["hasRated"] != "no") return;
  const int64_t checks = json::integer(rate, "checks", 1, 0, kMaxChecks);

  if (isPromptDue(checks)) {
    creator::showAlert("", kRateMessage, {"Rate this app!", "Nope"}, [](const engine::AlertResult& r) {
      if (r.action != "clicked" || r.index != 1) return;
      engine::native().openURL(core::globals().onelink);
      // Read the record afresh: visits may have been counted while the prompt was open.
      Json now = currentAppData();
      Json nowRate = rateRecord(now);
      nowRate["hasRated"] = "yes";
      now["rateApp2"] = nowRate;
      creator::updateAppData(now);
    });
  }
  rate["checks"] = std::min(checks + 1, kMaxChecks);
  record["rateApp2"] = rate;
  creator::updateAppData(record);
}

}  // namespace rateapp
