/*
 * Sets a handler for SIGINT and SIGTERM that stores the number of the first one in a single
 * atomic, which Received reads. The constructor saves the previous actions and the destructor puts
 * them back.
 */
#include "lab/console/stop_signals.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace gep::lab {
namespace {

// Written only by the handler; a lock-free atomic is safe to touch in a handler.
std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int HandledSignals[] = {SIGINT, SIGTERM};
struct sigaction previousActions[std::size(HandledSignals)];

void RecordStopSignal(int signal) {
  int none = 0;
  // Compare-exchange from 0 keeps only the first signal; a later SIGTERM after a SIGINT leaves the
  // number unchanged.
  receivedSignal.compare_exchange_strong(none, signal);
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared so that a signal received while an earlier object lived is not reported.
  receivedSignal = 0;
  struct sigaction action = {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action once the handler has run, so a second signal of the
  // same kind ends the program. SA_RESTART resumes interrupted system calls instead of failing
  // them.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &action, &previousActions[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &previousActions[i], nullptr);
}

int StopSignals::Received() const { return receivedSignal.load(); }

const char* StopSignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

}  // namespace gep::lab
