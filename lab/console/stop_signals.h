#pragma once
// SIGINT and SIGTERM as requests to stop a batch. While a StopSignals object lives, the
// first of them only records its number, for the program to look at when it suits it;
// that signal then has its default effect again, so a second one ends the program at
// once. The handling before is restored when the object goes. One object at a time.

namespace gep::lab {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first stop signal received, or 0.
  int Received() const;
};

// "SIGINT" or "SIGTERM".
const char* StopSignalName(int signal);

}  // namespace gep::lab
