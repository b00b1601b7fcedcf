#pragma once
// Descriptors 0, 1 and 2 are where the program's console texts go. A program started
// with one of them closed (`gep >&-`) would get it back from its next open: the report
// file would become standard output, and every console text would land in the report.
// Opening /dev/null onto each closed one first keeps the report a file of its own.

namespace gep {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed; leaves open ones
// as they are. Call first thing in main, before any file is opened.
void OccupyStandardDescriptors();

}  // namespace gep
