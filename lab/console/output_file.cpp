/*
 * Checks and writes gep-lab's output files so that none of them replaces a file the command reads,
 * a gep report, or another output. Files are compared by device and inode from stat, so two names
 * of one file, such as a link or /dev/stdout, count as the same file. A file that is not there yet
 * is compared by its resolved absolute path instead. The checks probe by opening the file much as
 * the write will, creating a new file and removing it again, and every refusal throws
 * OutputFileError through Refuse. WriteOutputFile repeats the read-file check on the descriptor it
 * opened, so the check holds for the file actually written.
 */
#include "lab/console/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "lab/text/file_descriptor.h"
#include "report/report_texts.h"

namespace gep::lab {
namespace {

// Device and inode together name one file on the system, whatever path reaches it.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// Follows symbolic links, because it uses stat rather than lstat. Gives no identity when the path
// does not exist or cannot be examined.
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
  // A file that does not exist yet cannot be one of the files being read.
  if (!identity) return;
  for (const std::string& read : readFiles) {
    // A read file that cannot be examined has no identity and so never matches.
    if (IdentityOf(read) == identity) Refuse(output, "it is the file being read ('" + read + "'), which it would overwrite");
  }
}

// Whether the file starts with a report's first line, so that writing it anew would
// destroy a report.
bool StartsLikeAReport(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) return false;
  const std::string firstLine = std::string(HeaderFirstLine) + '\n';
  std::string start(firstLine.size(), '\0');
  const ssize_t count = ::read(file.get(), start.data(), start.size());
  // A file shorter than the header line, or a read that returns less, does not count as a report.
  return count == static_cast<ssize_t>(start.size()) && start == firstLine;
}

// Opens without creating and without blocking on a pipe: an existing file as it is.
void ProbeExisting(const OutputFile& output) {
  // Without O_CREAT a missing file is not made. O_NONBLOCK makes opening a FIFO with no reader
  // fail at once with ENXIO instead of waiting.
  const FileDescriptor file(::open(output.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() >= 0) return;
  // errno is saved before stat can overwrite it.
  const int reason = errno;
  struct stat status {};
  // A FIFO that no process reads refuses a writer that will not wait (ENXIO); gep itself waits for one.
  if (reason == ENXIO && ::stat(output.path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    Refuse(output, "it is a FIFO with no reader");
  }
  Refuse(output, std::strerror(reason));
}

// Creates the file to learn whether the folder takes it, and removes it again.
void ProbeNew(const OutputFile& output) {
  // O_EXCL fails rather than open a file that appeared after the identity check, so the unlink
  // below only removes a file created here.
  const FileDescriptor file(::open(output.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) Refuse(output, std::strerror(errno));
  ::unlink(output.path.c_str());
}

}  // namespace

void CheckOutputFile(const OutputFile& output, const std::vector<std::string>& readFiles) {
  // An empty name gets its own message rather than a system error.
  if (output.path.empty()) Refuse(output, "the name is empty");
  const auto identity = IdentityOf(output.path);
  RefuseAReadFile(output, identity, readFiles);
  // No identity means the file will be created, so the probe creates it and removes it again.
  if (!identity) {
    ProbeNew(output);
    return;
  }
  struct stat status {};
  // A folder is refused with the system's own EISDIR message.
  if (::stat(output.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) Refuse(output, std::strerror(EISDIR));
  // Only a file written anew is checked for a report header; an appended file, the report of run,
  // is expected to be one.
  if (!output.appended && StartsLikeAReport(output.path)) {
    Refuse(output, "it holds a gep report, which it would overwrite");
  }
  ProbeExisting(output);
}

void CheckDistinctOutputs(const std::vector<OutputFile>& outputs) {
  // The error_code overloads are used so that resolving never throws.
  const auto resolved = [](const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
  };
  // Each output is compared with every one before it, so of a clashing pair the later one is
  // named.
  for (std::size_t later = 1; later < outputs.size(); ++later) {
    const auto identity = IdentityOf(outputs[later].path);
    struct stat status {};
    // A device takes any number of writers: /dev/null for both is fine.
    if (identity && ::stat(outputs[later].path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) continue;
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      // When the later file exists, identities are compared, and an earlier file that does not
      // exist never equals it. Otherwise the resolved paths are compared.
      const bool sameFile = identity ? identity == IdentityOf(outputs[earlier].path)
                                     : resolved(outputs[later].path) == resolved(outputs[earlier].path);
      if (sameFile) {
        Refuse(outputs[later], "it is also the " + outputs[earlier].option + " file ('" + outputs[earlier].path +
                                   "'), which it would overwrite");
      }
    }
  }
}

bool IsFileOfDescriptor(const std::string& path, int descriptor) {
  const auto identity = IdentityOf(path);
  return identity && identity == IdentityOf(descriptor);
}

void WriteOutputFile(const OutputFile& output, std::string_view bytes, const std::vector<std::string>& readFiles) {
  // There is no O_TRUNC, so opening cuts nothing, and the read-file check on the opened descriptor
  // comes before any content is lost.
  FileDescriptor file(::open(output.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) Refuse(output, std::strerror(errno));
  RefuseAReadFile(output, IdentityOf(file.get()), readFiles);
  struct stat status {};
  const bool regular = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
  // Only a regular file is cut to zero; a device or pipe is written as it is.
  if (regular && ::ftruncate(file.get(), 0) != 0) Refuse(output, std::strerror(errno));
  if (const int error = WriteFully(file.get(), bytes); error != 0) Refuse(output, std::strerror(error));
  // release hands the descriptor over so FileDescriptor does not close it again. The error from
  // close is reported like a failed write.
  if (::close(file.release()) != 0) Refuse(output, std::strerror(errno));
}

}  // namespace gep::lab
