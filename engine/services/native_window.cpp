// Native controls in the window shell: what only a desktop can do for the controls.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

// A URL is handed to another program only when it starts with a scheme ("https:", "market:", "gamecenter:"), so
// it can never be read as an option of that program.
bool looksLikeUrl(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < url.size(); ++i) {
    char c = url[i];
    if (c == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

class WindowNative : public NativeControls {
 public:
  explicit WindowNative(std::string photoFile) : photoFile_(std::move(photoFile)) {}

  bool openURL(const std::string& url) override {
    if (!looksLikeUrl(url) || url.find('\0') != std::string::npos) return false;
    // An argument vector, never a shell string: the URL cannot become a command.
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
      // Fork again so the opener is not our child and never lingers as a zombie.
      if (::fork() == 0) {
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
          ::dup2(devnull, 0);
          ::dup2(devnull, 1);
          ::dup2(devnull, 2);
        }
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        ::execvp("xdg-open", const_cast<char* const*>(argv));
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return true;
  }

  void pickPhoto(PhotoSource, const FileRef& dest, PhotoCallback onComplete) override {
    PhotoResult r;
    r.file = dest;
    auto bytes = photoFile_.empty() ? std::nullopt : files::readPath(photoFile_);
    r.done = bytes && files::write(dest.filename, dest.baseDir, *bytes);
    r.cancelled = !r.done;
    // The picker answers later, like a real one, never inside the caller.
    rt().post([cb = std::move(onComplete), r] {
      if (cb) cb(r);
    });
  }

 private:
  std::string photoFile_;
};

}  // namespace

std::shared_ptr<NativeControls> makeWindowNative(const Settings& settings) {
  return std::make_shared<WindowNative>(settings.getString("photoFile"));
}

}  // namespace engine
