/*
 * Tests each state of a range to see whether the generator, started there and stepped past
 * `discarded` populations, fills the listed population. Worker threads claim chunks of 2^20 states
 * from an atomic counter and keep their hits locally. Each worker merges its hits under the mutex
 * once the range is used up. Meanwhile the calling thread wakes every 200 ms to report progress,
 * and it returns when the done count reaches the total. A thrown exception is stored, stops
 * further chunks and is rethrown by Result after the threads are joined.
 */
#include "lab/seeds/state_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "genome/population_generator.h"
#include "genome/random_source.h"
#include "lab/seeds/first_roots_filter.h"

namespace gep::lab {

SymbolSet ListedRunSymbols(const Settings& settings) { return SymbolSet(settings.functions, settings.terminal); }

namespace {

// Large enough that threads rarely meet at the shared counter, small enough for a
// smooth progress bar and an even share at the end of the range.
constexpr std::uint64_t ChunkSize = 1u << 20;
constexpr auto ProgressInterval = std::chrono::milliseconds(200);

class ChunkedSearch {
 public:
  ChunkedSearch(const Settings& settings, std::span<const std::int32_t> population, SeedRange states,
                std::int32_t discarded)
      : settings_(settings), population_(population), filter_(settings, population), states_(states),
        discarded_(discarded) {}

  // Takes chunks until the range is used up.
  void Work() {
    try {
      std::vector<std::uint32_t> found;
      // The counter hands each chunk number to exactly one thread, and a thread stops at the first
      // number that starts past the range: with all 2^32 states, chunk 4096 starts at 2^32 and
      // ends the loop.
      for (std::uint64_t chunk = nextChunk_++; chunk * ChunkSize < states_.Count(); chunk = nextChunk_++) {
        const std::uint64_t begin = chunk * ChunkSize;
        const std::uint64_t end = std::min(begin + ChunkSize, states_.Count());
        for (std::uint64_t index = begin; index < end; ++index) {
          const auto state = static_cast<std::uint32_t>(states_.first + index);
          if (Generates(state)) found.push_back(state);
        }
        // Progress moves in whole chunks, so a reported count can jump by up to 2^20 at once.
        AddDone(end - begin);
      }
      std::lock_guard lock(mutex_);
      found_.insert(found_.end(), found.begin(), found.end());
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      nextChunk_ = states_.Count();  // the other threads stop after their chunk
      // Marking every state done ends WaitReporting's wait, so the caller goes on to join the
      // threads and rethrow.
      done_ = states_.Count();
      changed_.notify_all();
    }
  }

  // Reports progress on this thread until every state is tested.
  void WaitReporting(const SearchProgress& progress) {
    std::unique_lock lock(mutex_);
    // wait_for returns false on each timeout with states still left, which is when progress is
    // reported; it returns true once AddDone or a failure brings done_ to the total.
    while (!changed_.wait_for(lock, ProgressInterval, [&] { return done_ >= states_.Count(); })) {
      if (progress) progress(done_, states_.Count());
    }
  }

  std::vector<std::uint32_t> Result() {
    // Called only after every thread is joined, so found_ and failure_ are read without the lock.
    if (failure_) std::rethrow_exception(failure_);
    // Workers merge their hits in whatever order they finish, and sorting makes the result
    // independent of thread count.
    std::sort(found_.begin(), found_.end());
    return found_;
  }

 private:
  bool Generates(std::uint32_t state) const {
    // The listed population is the one generated after the discarded ones, so the state is first
    // advanced past them.
    const std::uint32_t listed = discarded_ == 0 ? state : StateAfterPopulations(settings_, state, discarded_);
    // The roots filter rejects nearly every state within a few draws, so the full population is
    // generated only for the few that pass.
    return filter_.Passes(listed) && GeneratesPopulation(settings_, listed, population_);
  }

  void AddDone(std::uint64_t count) {
    std::lock_guard lock(mutex_);
    done_ += count;
    if (done_ >= states_.Count()) changed_.notify_all();
  }

  const Settings& settings_;
  std::span<const std::int32_t> population_;
  FirstRootsFilter filter_;
  SeedRange states_;
  std::int32_t discarded_;
  std::atomic<std::uint64_t> nextChunk_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t done_ = 0;
  std::vector<std::uint32_t> found_;
  std::exception_ptr failure_;
};

}  // namespace

bool GeneratesPopulation(const Settings& settings, std::uint32_t state, std::span<const std::int32_t> population) {
  RandomSource random(state);
  std::vector<std::int32_t> codes(population.size());
  GeneratePopulation(settings, ListedRunSymbols(settings), random, codes);
  return std::equal(codes.begin(), codes.end(), population.begin(), population.end());
}

// Each call continues the same generator, so a count of 0 returns `state` unchanged.
std::uint32_t StateAfterPopulations(const Settings& settings, std::uint32_t state, std::int32_t count) {
  RandomSource random(state);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(settings.PopulationCodes()));
  const SymbolSet symbols = ListedRunSymbols(settings);
  for (std::int32_t i = 0; i < count; ++i) GeneratePopulation(settings, symbols, random, codes);
  return random.State();
}

std::vector<std::uint32_t> FindGeneratingStates(const Settings& settings, std::span<const std::int32_t> population,
                                                SeedRange states, unsigned jobs, const SearchProgress& progress,
                                                std::int32_t discarded) {
  ChunkedSearch search(settings, population, states, discarded);
  {
    // Leaving this block joins every jthread, so Result runs only after all workers have merged or
    // failed.
    std::vector<std::jthread> threads;
    // At least one worker runs even when `jobs` is 0.
    for (unsigned j = 0; j < std::max(jobs, 1u); ++j) threads.emplace_back([&search] { search.Work(); });
    search.WaitReporting(progress);
  }
  auto found = search.Result();
  // A final report at the full count, since the wait can end before a report at the total is made.
  if (progress) progress(states.Count(), states.Count());
  return found;
}

}  // namespace gep::lab
