/*
 * Reads, replaces and lists whole files. The functions that take a name and a base directory first
 * turn them into a path through checkedPath(), then hand over to the path functions, which do the
 * system calls. Failures come back as nullopt, false, -1 or an empty list.
 */
#include "engine/services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::files {
namespace fs = std::filesystem;
namespace {

// Byte limit for simulated write failures, off while negative. It stays in force for later writes
// until changed, and each writePath() call counts its own bytes from zero.
std::atomic<int64_t> g_failAfter{-1};

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string dirOfPath(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

std::optional<std::string> readPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  // An empty file sets the fail bit on ss, not on in, so it comes back as an empty string and not
  // as nullopt.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool writePath(const std::string& path, std::string_view data, unsigned mode) {
  // The side file lives in the same directory so that the rename stays on one file system and is atomic.
  std::string side = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  // A side file left over from an earlier run keeps its old bits through O_CREAT, so they are set here.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    ::close(fd);
    ::unlink(side.c_str());
    return false;
  }
  int64_t limit = g_failAfter.load();
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    size_t chunk = std::min<size_t>(data.size() - done, 64 * 1024);
    if (limit >= 0) {
      if (static_cast<int64_t>(done) >= limit) {
        ok = false;
        errno = ENOSPC;
        break;
      }
      // Cuts the chunk so that exactly limit bytes reach the side file. With a limit of 100000 and
      // more data than that, the writes are 65536 and 34464 bytes, and the next pass fails with
      // ENOSPC.
      chunk = std::min<size_t>(chunk, static_cast<size_t>(limit - static_cast<int64_t>(done)));
    }
    ssize_t n = ::write(fd, data.data() + done, chunk);
    if (n < 0) {
      // A signal interrupted the call before it wrote anything, so the same chunk is tried again.
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && limit >= 0 && static_cast<int64_t>(data.size()) > limit) ok = false;
  // Flushed before the rename, so the target name is not switched to bytes that could still fail
  // to reach the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closes on the failure paths too, and an error reported only at this point also stops the
  // rename.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(side.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(side.c_str());
  return ok;
}

bool existsPath(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool removePath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

int64_t sizePath(const std::string& path) {
  std::error_code ec;
  auto s = fs::file_size(path, ec);
  // -1 keeps a failed lookup apart from an empty file, whose size is 0.
  return ec ? -1 : static_cast<int64_t>(s);
}

std::vector<std::string> listPath(const std::string& dirPath) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dirPath, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool makeDirs(const std::string& dirPath) {
  std::error_code ec;
  fs::create_directories(dirPath, ec);
  // Asks for the end state because create_directories() also returns false when the directory was
  // already there.
  return fs::is_directory(dirPath, ec);
}

std::optional<std::string> checkedPath(const std::string& name, BaseDir dir) {
  if (!isPlainFileName(name)) return std::nullopt;
  return pathFor(name, dir);
}

std::optional<std::string> read(const std::string& name, BaseDir dir) {
  auto p = checkedPath(name, dir);
  return p ? readPath(*p) : std::nullopt;
}

bool write(const std::string& name, BaseDir dir, std::string_view data, unsigned mode) {
  auto p = checkedPath(name, dir);
  if (!p) return false;
  // The result can be ignored: if the directory is still missing, opening the side file fails and
  // writePath() returns false.
  makeDirs(dirOfPath(*p));
  return writePath(*p, data, mode);
}

bool exists(const std::string& name, BaseDir dir) {
  auto p = checkedPath(name, dir);
  return p && existsPath(*p);
}

bool remove(const std::string& name, BaseDir dir) {
  auto p = checkedPath(name, dir);
  return p && removePath(*p);
}

int64_t size(const std::string& name, BaseDir dir) {
  auto p = checkedPath(name, dir);
  return p ? sizePath(*p) : -1;
}

std::vector<std::string> list(BaseDir dir) { return listPath(pathFor("", dir)); }

namespace testing {
void failWritesAfter(int64_t bytes) { g_failAfter = bytes; }
}  // namespace testing

}  // namespace engine::files
