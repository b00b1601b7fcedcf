// gep-lab: runs gep's evolutionary run for chosen seeds, in batches over worker
// threads, and reads gep's reports back.

#include <unistd.h>

#include "app/exhausted_heap.h"
#include "app/standard_descriptors.h"
#include "lab/cli/command_line.h"

int main(int argc, char** argv) {
  // A closed standard output must not become the report or a CSV file when they are opened.
  gep::OccupyStandardDescriptors();
  gep::EndExhaustedHeapWith(STDERR_FILENO, "gep-lab: out of memory\n", 2);
  return gep::lab::RunCommandLine(argc, argv);
}
