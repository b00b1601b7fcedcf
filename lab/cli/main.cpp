// gep-lab: runs gep's evolutionary run for chosen seeds, in batches over worker
// threads, and reads gep's reports back.

#include "lab/cli/command_line.h"

int main(int argc, char** argv) { return gep::lab::RunCommandLine(argc, argv); }
