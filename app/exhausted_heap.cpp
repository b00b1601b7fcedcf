#include "app/exhausted_heap.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

namespace gep {
namespace {

int messageDescriptor = 1;
std::string_view endMessage;
int endStatus = 1;

[[noreturn]] void EndTermination() {
  if (errno == ENOMEM && std::current_exception() == nullptr) {
    // Only calls that need no heap: the heap is what ran out.
    [[maybe_unused]] const ssize_t written = ::write(messageDescriptor, endMessage.data(), endMessage.size());
    ::_exit(endStatus);
  }
  std::abort();
}

}  // namespace

void EndExhaustedHeapWith(int descriptor, std::string_view message, int status) {
  messageDescriptor = descriptor;
  endMessage = message;
  endStatus = status;
  std::set_terminate(EndTermination);
}

}  // namespace gep
