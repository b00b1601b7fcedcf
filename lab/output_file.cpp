/*
 * Checks ahead of time that an output file can be written, then writes it. Any refusal is an
 * OutputFileError naming the option and the path. Both steps compare the target's device and inode
 * with those of each file being read, so an input reached under another path or link is refused.
 * CheckOutputFile probes without a lasting trace: an absent file is created exclusively and
 * removed again, and an existing one is opened for writing without truncation. WriteOutputFile
 * checks identity on the opened descriptor before truncating.
 */
#include "lab/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "lab/report_parser.h"

namespace gep::lab {
namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

[[noreturn]] void Refuse(const OutputFile& output, const std::string& reason) {
  throw OutputFileError("cannot write " + output.option + " file '" + output.path + "': " + reason);
}

void RefuseAReadFile(const OutputFile& output, const std::optional<FileIdentity>& identity,
                     const std::vector<std::string>& readFiles) {
  // An output that does not exist yet cannot be a file being read, and a read file that cannot be
  // stat'ed yields nothing, which never equals a present identity.
  if (!identity) return;
  for (const std::string& read : readFiles) {
    if (IdentityOf(read) == identity) Refuse(output, "it is the file being read ('" + read + "'), which it would overwrite");
  }
}

// Owns one descriptor and closes it on leaving scope unless release() hands it off; -1 means none
// is held.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Opens without creating and without blocking on a pipe: an existing file as it is.
void ProbeExisting(const OutputFile& output) {
  // O_NONBLOCK keeps the probe from waiting for a reader when the path names a FIFO.
  const Descriptor file(::open(output.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) Refuse(output, std::strerror(errno));
}

// Creates the file to learn whether the folder takes it, and removes it again.
void ProbeNew(const OutputFile& output) {
  // O_EXCL makes the open fail rather than adopt a file that appeared after the stat.
  const Descriptor file(::open(output.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) Refuse(output, std::strerror(errno));
  ::unlink(output.path.c_str());
}

}  // namespace

void CheckOutputFile(const OutputFile& output, const std::vector<std::string>& readFiles) {
  if (output.path.empty()) Refuse(output, "the name is empty");
  const auto identity = IdentityOf(output.path);
  RefuseAReadFile(output, identity, readFiles);
  if (!identity) {
    ProbeNew(output);
    return;
  }
  struct stat status {};
  if (::stat(output.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) Refuse(output, std::strerror(EISDIR));
  // Appending keeps what the file holds, so only an overwrite of a report is refused.
  if (!output.appended && StartsLikeAReport(output.path)) {
    Refuse(output, "it holds a gep report, which it would overwrite");
  }
  ProbeExisting(output);
}

void WriteOutputFile(const OutputFile& output, std::string_view bytes, const std::vector<std::string>& readFiles) {
  Descriptor file(::open(output.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) Refuse(output, std::strerror(errno));
  // The identity is taken from the opened descriptor rather than the path, so the file checked is
  // the file that gets truncated.
  RefuseAReadFile(output, IdentityOf(file.get()), readFiles);
  // Truncation comes only after the identity check, so a read file is refused before it is
  // emptied.
  if (::ftruncate(file.get(), 0) != 0) Refuse(output, std::strerror(errno));
  while (!bytes.empty()) {
    const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A write that returns 0 with bytes left is reported as EIO, so the loop cannot spin forever.
    if (count <= 0) Refuse(output, std::strerror(count < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  // release() stops Descriptor from closing the descriptor a second time, so a close error can be
  // reported.
  if (::close(file.release()) != 0) Refuse(output, std::strerror(errno));
}

}  // namespace gep::lab
