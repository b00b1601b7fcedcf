/*
 * Turns study tasks and finished runs into flat byte strings and back again for the messages
 * between processes. Put appends each value's raw bytes, and Reader takes them off the front in
 * the same order. Reader throws TransferError when the bytes end in the middle of a value. Nothing
 * in the bytes names a field, so each pack function and its unpack partner must list the same
 * fields in the same order and widths. Optional parts carry a leading mark byte, and any mark
 * outside its known values is refused.
 */
#include "lab/studies/study_transfer.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace gep::lab {
namespace {

template <typename T>
void Put(std::string& bytes, T value) {
  // Copying raw bytes works only for trivially copyable values; a string owns storage elsewhere,
  // so PackRuns writes the program text with a length in front.
  static_assert(std::is_trivially_copyable_v<T>);
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// Reads values from the front of the bytes, refusing to read past their end.
class Reader {
 public:
  // The reader keeps only a view, so the bytes must outlive it and every view that TakeBytes hands
  // out.
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  template <typename T>
  T Take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    // TakeBytes checks the length first, so a short message throws before memcpy reads anything.
    std::memcpy(&value, TakeBytes(sizeof(T)).data(), sizeof(T));
    return value;
  }

  std::string_view TakeBytes(std::size_t count) {
    if (rest_.size() < count) throw TransferError("a study message ends early");
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A fit's figures: a byte, 1 when they follow (RMSE, then R^2), 0 without them.
void PutFit(std::string& bytes, const std::optional<FitFigures>& figures) {
  Put(bytes, static_cast<std::uint8_t>(figures ? 1 : 0));
  if (!figures) return;
  Put(bytes, figures->rmse);
  Put(bytes, figures->rSquared);
}

std::optional<FitFigures> TakeFit(Reader& reader) {
  const auto present = reader.Take<std::uint8_t>();
  if (present > 1) throw TransferError("a study message holds an unknown mark of fit figures");
  if (present == 0) return std::nullopt;
  FitFigures figures;
  figures.rmse = reader.Take<double>();
  figures.rSquared = reader.Take<double>();
  return figures;
}

// A verdict: a byte, 1 when it follows (a fit-like mark for the test R^2, then size and
// the two solution marks), 0 without it.
void PutVerdict(std::string& bytes, const std::optional<ModelVerdict>& verdict) {
  Put(bytes, static_cast<std::uint8_t>(verdict ? 1 : 0));
  if (!verdict) return;
  Put(bytes, static_cast<std::uint8_t>(verdict->testR2 ? 1 : 0));
  // The double is written even when absent, as 0.0, so every verdict has the same length, and
  // TakeVerdict reads it before it looks at the mark.
  Put(bytes, verdict->testR2.value_or(0.0));
  Put(bytes, verdict->size);
  // Bit 1 marks a symbolic solution and bit 2 an accuracy solution: both give 3, only accuracy
  // gives 2.
  Put(bytes, static_cast<std::uint8_t>((verdict->symbolicSolution ? 1 : 0) | (verdict->accuracySolution ? 2 : 0)));
}

std::optional<ModelVerdict> TakeVerdict(Reader& reader) {
  const auto present = reader.Take<std::uint8_t>();
  if (present > 1) throw TransferError("a study message holds an unknown mark of a verdict");
  if (present == 0) return std::nullopt;
  ModelVerdict verdict;
  const auto hasTestR2 = reader.Take<std::uint8_t>();
  const auto testR2 = reader.Take<double>();
  if (hasTestR2 > 1) throw TransferError("a study message holds an unknown mark of a verdict");
  if (hasTestR2 == 1) verdict.testR2 = testR2;
  verdict.size = reader.Take<std::int64_t>();
  const auto solutions = reader.Take<std::uint8_t>();
  if (solutions > 3) throw TransferError("a study message holds an unknown mark of a verdict");
  verdict.symbolicSolution = (solutions & 1) != 0;
  verdict.accuracySolution = (solutions & 2) != 0;
  return verdict;
}

// Each known code is matched case by case, so a byte outside the enumeration throws instead of
// becoming a RunEnding that no case handles.
RunEnding EndingOf(std::uint8_t code) {
  switch (code) {
    case static_cast<std::uint8_t>(RunEnding::MaximumFitness):
      return RunEnding::MaximumFitness;
    case static_cast<std::uint8_t>(RunEnding::GenerationLimit):
      return RunEnding::GenerationLimit;
    case static_cast<std::uint8_t>(RunEnding::Extinction):
      return RunEnding::Extinction;
    case static_cast<std::uint8_t>(RunEnding::EvaluationBudget):
      return RunEnding::EvaluationBudget;
    case static_cast<std::uint8_t>(RunEnding::TimeLimit):
      return RunEnding::TimeLimit;
    default:
      throw TransferError("a study message names an unknown ending");
  }
}

}  // namespace

std::string PackTasks(std::span<const StudyTask> tasks) {
  std::string bytes;
  // Eight bytes per task, the two 32-bit values that UnpackTasks reads back.
  bytes.reserve(tasks.size() * 8);
  for (const StudyTask& task : tasks) {
    Put(bytes, task.configuration);
    Put(bytes, task.seed);
  }
  return bytes;
}

std::vector<StudyTask> UnpackTasks(std::string_view bytes) {
  std::vector<StudyTask> tasks;
  Reader reader(bytes);
  // An empty message gives no tasks, and one that stops inside a task throws from Take.
  while (!reader.AtEnd()) {
    StudyTask task;
    task.configuration = reader.Take<std::uint32_t>();
    task.seed = reader.Take<std::uint32_t>();
    tasks.push_back(task);
  }
  return tasks;
}

std::string PackRuns(std::span<const StudyRun> runs) {
  std::string bytes;
  // The order of these fields is the message format; UnpackRuns must read them in exactly this
  // order and width.
  for (const StudyRun& run : runs) {
    Put(bytes, run.configuration);
    Put(bytes, run.seed);
    Put(bytes, static_cast<std::uint8_t>(run.outcome.ending));
    Put(bytes, run.outcome.generationsListed);
    Put(bytes, run.outcome.bestFitness);
    Put(bytes, run.seconds);
    Put(bytes, run.outcome.endState);
    // The program text has no fixed size, so a 32-bit byte count goes before it.
    Put(bytes, static_cast<std::uint32_t>(run.outcome.bestProgram.size()));
    bytes += run.outcome.bestProgram;
    PutFit(bytes, run.fit.training);
    PutFit(bytes, run.fit.heldOut);
    Put(bytes, run.outcome.evaluations);
    PutVerdict(bytes, run.verdict);
  }
  return bytes;
}

std::vector<StudyRun> UnpackRuns(std::string_view bytes) {
  std::vector<StudyRun> runs;
  Reader reader(bytes);
  while (!reader.AtEnd()) {
    StudyRun run;
    run.configuration = reader.Take<std::uint32_t>();
    run.seed = reader.Take<std::uint32_t>();
    run.outcome.ending = EndingOf(reader.Take<std::uint8_t>());
    run.outcome.generationsListed = reader.Take<std::int32_t>();
    run.outcome.bestFitness = reader.Take<double>();
    run.seconds = reader.Take<double>();
    run.outcome.endState = reader.Take<std::uint64_t>();
    // The count is read first, then that many bytes; TakeBytes returns a view into the message, so
    // the bytes are copied into the run's own string.
    run.outcome.bestProgram = std::string(reader.TakeBytes(reader.Take<std::uint32_t>()));
    run.fit.training = TakeFit(reader);
    run.fit.heldOut = TakeFit(reader);
    run.outcome.evaluations = reader.Take<std::int64_t>();
    run.verdict = TakeVerdict(reader);
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace gep::lab
