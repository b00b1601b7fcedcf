#pragma once
// With the heap exhausted even for the exception that would tell of it (a tight limit on
// the address space, where the runtime could not set aside its reserve at start-up), the
// runtime ends the program with std::terminate and no exception. Such an end is told as
// the program tells an exhausted heap, never as an abort.

#include <string_view>

namespace gep {

// From now on, a termination without an exception while the last failure was ENOMEM writes
// `message` on `descriptor` and ends the program with `status`; any other termination
// aborts as before. `message` must outlive the program (a literal).
void EndExhaustedHeapWith(int descriptor, std::string_view message, int status);

}  // namespace gep
