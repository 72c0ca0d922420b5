#pragma once
// Sound effects: load by resource name, play by handle. The app names "sfx/newuserjoined.mp3"; we ship a WAV we
// generate ourselves, so a requested ".mp3" that is absent loads the ".wav" of the same name.
#include <map>
#include <memory>
#include <string>

namespace engine {

class Sound {
 public:
  virtual ~Sound() = default;
  /// Loads an effect from the resource directory; returns a handle, 0 when it cannot be loaded.
  virtual int load(const std::string& name) = 0;
  /// Plays a loaded effect once; unknown handles are ignored.
  virtual void play(int handle) = 0;
};

/// The path a resource sound name loads from: the name itself, or its ".wav" twin for an absent ".mp3";
/// "" when neither exists.
std::string resolveSoundFile(const std::string& name);

/// The current runtime's sound service.
Sound& sound();

/// SDL audio (the dummy driver when SDL_AUDIODRIVER=dummy, as in tests). The device opens on the first play.
std::shared_ptr<Sound> makeSdlSound();

/// A test double that counts plays.
class FakeSound : public Sound {
 public:
  int load(const std::string& name) override;
  void play(int handle) override;
  /// How often the effect loaded under `name` was played.
  int plays(const std::string& name) const;
  /// All plays.
  int totalPlays() const { return total_; }

 private:
  std::map<int, std::string> names_;
  std::map<std::string, int> plays_;
  int total_ = 0;
  int nextId_ = 1;
};

}  // namespace engine
