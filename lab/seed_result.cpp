#include "lab/seed_result.h"

#include <charconv>
#include <sstream>

#include "genome/random_source.h"
#include "genome/run_constants.h"

namespace gep::lab {
namespace {

// A stream that discards everything: the run's report and console go nowhere.
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(nullptr) {}
};

template <class Number>
bool ReadNumber(std::string_view& rest, Number& value) {
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc{} || end == rest.data() || end == rest.data() + rest.size() || *end != ' ') return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
  return true;
}

}  // namespace

std::optional<std::int32_t> SeedResult::SuccessGeneration() const {
  if (!Succeeded()) return std::nullopt;
  return outcome.generationsListed - 1;
}

SeedResult RunSeedQuietly(std::uint32_t seed) { return SeedResult{seed, RunQuietly(Settings{}, seed)}; }

std::string EncodeSeedResult(const SeedResult& result) {
  char fitness[32];
  const auto end = std::to_chars(fitness, fitness + sizeof fitness, result.outcome.bestFitness).ptr;
  std::ostringstream line;
  line << result.seed << ' ' << result.outcome.generationsListed << ' ' << static_cast<int>(result.outcome.ending)
       << ' ' << std::string_view(fitness, static_cast<std::size_t>(end - fitness)) << ' '
       << result.outcome.bestProgram << '\n';
  return line.str();
}

std::optional<SeedResult> DecodeSeedResult(std::string_view line) {
  if (line.empty() || line.back() != '\n') return std::nullopt;
  line.remove_suffix(1);
  SeedResult result;
  int ending = 0;
  if (!ReadNumber(line, result.seed) || !ReadNumber(line, result.outcome.generationsListed) ||
      !ReadNumber(line, ending) || !ReadNumber(line, result.outcome.bestFitness)) {
    return std::nullopt;
  }
  if (ending < 0 || ending > static_cast<int>(RunEnding::Extinction)) return std::nullopt;
  if (line.size() != static_cast<std::size_t>(ChromosomeLength)) return std::nullopt;
  result.outcome.ending = static_cast<RunEnding>(ending);
  result.outcome.bestProgram = std::string(line);
  return result;
}

}  // namespace gep::lab
