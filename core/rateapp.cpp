#include "core/rateapp.h"

#include "core/creator/alerts.h"
#include "core/creator/app_data.h"
#include "core/globals.h"
#include "engine/services/native.h"

namespace rateapp {

bool isPromptDue(int64_t checks) {
  return checks == 10 || checks == 30 || checks == 70 || (checks > 0 && checks % 100 == 0);
}

void checkHasRated() {
  engine::Json record = creator::appData();
  if (!record.is_object()) record = creator::defaultAppData();
  engine::Json rate = record.value("rateApp2", engine::Json::object());
  if (!rate.is_object()) rate = engine::Json::object();
  if (rate.value("hasRated", engine::Json("no")) != "no") return;
  int64_t checks = rate.value("checks", engine::Json(1)).is_number() ? rate["checks"].get<int64_t>() : 1;

  if (isPromptDue(checks)) {
    creator::showAlert("", kRateMessage, {"Rate this app!", "Nope"}, [](const engine::AlertResult& r) {
      if (r.action != "clicked" || r.index != 1) return;
      engine::native().openURL(core::globals().onelink);
      // Read the record afresh: visits may have been counted while the prompt was open.
      engine::Json now = creator::appData();
      if (!now.is_object()) now = creator::defaultAppData();
      if (!now["rateApp2"].is_object()) now["rateApp2"] = {{"checks", 1}};
      now["rateApp2"]["hasRated"] = "yes";
      creator::updateAppData(now);
    });
  }
  rate["checks"] = checks + 1;
  rate["hasRated"] = rate.value("hasRated", engine::Json("no"));
  record["rateApp2"] = rate;
  creator::updateAppData(record);
}

}  // namespace rateapp
