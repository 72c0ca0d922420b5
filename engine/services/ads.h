#pragma once
// Interstitial adverts (Android only). Events: "failed", "displayed", "closed", "clicked".
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What the ad service tells its listener.
struct AdEvent {
  std::string phase;     ///< "init", "failed", "displayed", "closed" or "clicked"
  std::string type;      ///< the ad type asked for ("interstitial")
  bool isError = false;  ///< true for "failed"
};
using AdListener = std::function<void(const AdEvent&)>;

class Ads {
 public:
  virtual ~Ads() = default;
  /// Starts the service with the advertiser's credentials; the listener hears every event.
  virtual void init(const std::string& appId, const std::string& appSignature, AdListener listener);
  /// Keeps an ad cached ahead of show().
  void setCacheOn(bool on) { cacheOn_ = on; }
  /// True when caching ahead is on.
  bool cacheOn() const { return cacheOn_; }
  /// Fetches an ad of `type` ahead of time.
  void preCache(const std::string& type) { preCached_.push_back(type); }
  /// Shows an ad of `type`.
  virtual void show(const std::string& type) = 0;
  /// The ad types shown, in order.
  const std::vector<std::string>& shown() const { return shown_; }
  /// The ad types pre-cached, in order.
  const std::vector<std::string>& preCached() const { return preCached_; }
  /// True after init with a non-empty appId.
  bool ready() const { return ready_; }

 protected:
  void emit(const std::string& phase, const std::string& type);
  AdListener listener_;
  std::vector<std::string> shown_;
  std::vector<std::string> preCached_;
  bool cacheOn_ = false;
  bool ready_ = false;
};

/// The current runtime's ad service.
Ads& ads();

/// The window's ads: a full-screen panel above the stage with a close button.
std::shared_ptr<Ads> makeWindowAds();

/// A test double: show() records the type; the test fires the events it wants.
class FakeAds : public Ads {
 public:
  void show(const std::string& type) override { shown_.push_back(type); }
  /// Sends an event ("failed", "displayed", "closed", "clicked") for the last shown type.
  void fire(const std::string& phase) { emit(phase, shown_.empty() ? "interstitial" : shown_.back()); }
};

}  // namespace engine
