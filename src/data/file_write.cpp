/*
 * Swaps new content into a file by way of a temporary one, and reads a file whole. While
 * replacing, `ok` carries the outcome from step to step: after a failure the later steps are
 * skipped, except for the close. A failed run then deletes the temporary file, and `error` keeps
 * the text of the first failure.
 */
#include "data/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace halvik {

namespace {

// Reads errno, so it must run before another call can change it.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked: if it takes 4 of 10, the next call starts at offset 4
    // and asks for 6.
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error) {
  // A bare name such as "a.bin" has no parent; "." keeps the temporary file in the same folder,
  // since rename cannot cross file systems.
  std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // mkstemp fills in the X's in place, so from here on `pattern` is the real name.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Reason("cannot create a temporary file in " + folder.string());
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok) error = Reason("cannot write " + pattern);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = Reason("cannot flush " + pattern);
  }
  // mkstemp creates the file readable by its owner only; a data file is an ordinary file.
  if (ok) ::fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Reason("cannot close " + pattern);
  }
  if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) {
    ok = false;
    error = Reason("cannot rename " + pattern + " to " + file.string());
  }
  if (!ok) {
    ::unlink(pattern.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // The new content is already in place, so a folder that cannot be opened does not fail the call.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

}  // namespace halvik
