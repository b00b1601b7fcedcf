#pragma once
// An open file descriptor owned by one object, and the write loop that carries on
// after an interrupted write.

#include <string_view>
#include <utility>

namespace gep::lab {

// Closes its descriptor (when it holds one) at the end of its life.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return descriptor_; }
  bool is_open() const { return descriptor_ >= 0; }
  // Hands the descriptor over; this object then closes nothing.
  int release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Writes every byte, retrying writes interrupted by a signal. Returns 0, or the
// system's error number of the write that failed (EIO for a write that took nothing).
int WriteFully(int descriptor, std::string_view bytes);

}  // namespace gep::lab
