// gep: Gene Expression Programming by symbolic regression of ten fitness cases.
// Seeds its generator with the calendar time, asks for a report file name and
// appends the run's report to that file. A closed console or a file-size limit does not
// end it early (see app/output_signals.h), and a console closed at the start does not
// make the report file standard output (app/standard_descriptors.h).

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <new>

#include "app/exhausted_heap.h"
#include "app/output_signals.h"
#include "app/run_driver.h"
#include "app/standard_descriptors.h"

int main() {
  gep::OccupyStandardDescriptors();  // before the report file is opened
  gep::IgnoreOutputSignals();
  gep::EndExhaustedHeapWith(STDOUT_FILENO, gep::OutOfMemoryMessage, 1);
  const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
  try {
    return gep::RunProgram(std::cin, std::cout, seed, std::cerr);
  } catch (const std::bad_alloc&) {  // before the run or after it: still no abort
    std::cout << gep::OutOfMemoryMessage << std::flush;
    return 1;
  }
}
