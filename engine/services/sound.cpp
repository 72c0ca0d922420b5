#include "engine/services/sound.h"

#include <SDL.h>

#include <vector>

#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/files.h"

namespace engine {

std::string resolveSoundFile(const std::string& name) {
  std::string path = pathFor(name, BaseDir::Resource);
  if (files::existsPath(path)) return path;
  const std::string mp3 = ".mp3";
  if (path.size() > mp3.size() && path.compare(path.size() - mp3.size(), mp3.size(), mp3) == 0) {
    std::string wav = path.substr(0, path.size() - mp3.size()) + ".wav";
    if (files::existsPath(wav)) return wav;
  }
  return "";
}

Sound& sound() { return rt().get<Sound>(); }

int FakeSound::load(const std::string& name) {
  int id = nextId_++;
  names_[id] = name;
  return id;
}

void FakeSound::play(int handle) {
  auto it = names_.find(handle);
  if (it == names_.end()) return;
  ++plays_[it->second];
  ++total_;
}

int FakeSound::plays(const std::string& name) const {
  auto it = plays_.find(name);
  return it == plays_.end() ? 0 : it->second;
}

namespace {

// The audio device is opened on the first play, not at load: opening it costs start-up time (more with a real
// sound server), and most runs never play a sound. Effects are decoded at load and converted to the device's
// format the first time they are played.
class SdlSound : public Sound {
 public:
  ~SdlSound() override {
    if (device_) SDL_CloseAudioDevice(device_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int load(const std::string& name) override {
    std::string path = resolveSoundFile(name);
    if (path.empty() || failed_) return 0;
    Effect e;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &e.spec, &buf, &len)) return 0;
    e.pcm.assign(buf, buf + len);
    SDL_FreeWAV(buf);
    sounds_.push_back(std::move(e));
    return static_cast<int>(sounds_.size());
  }

  void play(int handle) override {
    if (handle < 1 || handle > static_cast<int>(sounds_.size()) || !ensureDevice()) return;
    Effect& e = sounds_[static_cast<size_t>(handle - 1)];
    if (!e.converted && !convert(e)) return;
    SDL_QueueAudio(device_, e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
  }

 private:
  struct Effect {
    SDL_AudioSpec spec{};
    std::vector<Uint8> pcm;
    bool converted = false;
    bool unplayable = false;
  };

  // Converts once, so later plays only queue bytes.
  bool convert(Effect& e) {
    if (e.unplayable) return false;
    SDL_AudioCVT cvt;
    int need =
        SDL_BuildAudioCVT(&cvt, e.spec.format, e.spec.channels, e.spec.freq, have_.format, have_.channels, have_.freq);
    if (need < 0) {
      e.unplayable = true;
      return false;
    }
    if (need > 0) {
      cvt.len = static_cast<int>(e.pcm.size());
      std::vector<Uint8> work(e.pcm.size() * static_cast<size_t>(cvt.len_mult));
      std::copy(e.pcm.begin(), e.pcm.end(), work.begin());
      cvt.buf = work.data();
      if (SDL_ConvertAudio(&cvt) != 0) {
        e.unplayable = true;
        return false;
      }
      work.resize(static_cast<size_t>(cvt.len_cvt));
      e.pcm = std::move(work);
    }
    e.converted = true;
    return true;
  }

  bool ensureDevice() {
    if (device_) return true;
    if (failed_) return false;
    if (!inited_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        return false;
      }
      inited_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, 0);
    if (!device_) {
      failed_ = true;
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool inited_ = false, failed_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  std::vector<Effect> sounds_;
};

}  // namespace

std::shared_ptr<Sound> makeSdlSound() { return std::make_shared<SdlSound>(); }

}  // namespace engine
