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
inline constexpr std::string_view ProgressPrefix = "Gen. N: ";

}  // namespace gep
