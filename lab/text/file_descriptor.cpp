/*
 * Closes an owned descriptor when its owner is destroyed, and writes a buffer in as many write
 * calls as the system needs.
 */
#include "lab/text/file_descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace gep::lab {

FileDescriptor::~FileDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int WriteFully(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    // A write that takes nothing would loop forever, so it counts as a failure.
    if (count == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

}  // namespace gep::lab
