#pragma once
// The fixed texts of a report and of the console, shared by the writer and by whatever
// reads reports and consoles back (gep-lab).

#include <string_view>

namespace gep {

inline constexpr std::string_view HeaderFirstLine = "Fitness cases: ";
// The label of the rows held out of a run, listed after the fitness cases when it has any.
inline constexpr std::string_view HeldOutCasesLine = "Held-out cases: ";
inline constexpr std::string_view GenerationPrefix = "Generation N: ";
inline constexpr std::string_view BestOfRunLine = "Best of run: ";
// The line after the best program of a run with linear scaling: its a and b, the program
// being a + b*(sum of the genes). "Linear scaling: a = 2, b = 3".
inline constexpr std::string_view LinearScalingPrefix = "Linear scaling: a = ";
inline constexpr std::string_view LinearScalingSlope = ", b = ";
// "População excluída!" with its three accented letters as single Latin-1 bytes (E7, E3, ED).
inline constexpr std::string_view ExtinctionMessage = "Popula\xE7\xE3o exclu\xED" "da!";
// A run with an evaluation budget or a time limit writes one line before its best-of-run
// block: why it ended and the evaluations it made, "Evaluation budget spent: 1200
// evaluations". A run without either writes none.
enum class BudgetEnding { Spent, TimeUp, WithinBudget };
inline constexpr std::string_view BudgetSpentPrefix = "Evaluation budget spent: ";
inline constexpr std::string_view TimeLimitPrefix = "Time limit reached: ";
inline constexpr std::string_view WithinBudgetPrefix = "Within budget: ";  // ended at its maximum or last generation
inline constexpr std::string_view EvaluationsSuffix = " evaluations";
inline constexpr std::string_view ProgressPrefix = "Gen. N: ";

}  // namespace gep
