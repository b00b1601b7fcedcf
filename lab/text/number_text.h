#pragma once
// The texts of numbers that gep-lab writes in more than one place.

#include <string>

namespace gep::lab {

// The shortest text that reads back as exactly this double: 0.1, 50, 1e-07.
std::string ExactNumber(double value);

// As a report lists a fitness: 7 significant digits, general notation.
std::string ListingFigure(double value);

// As a report header writes its numbers: 6 significant digits, general notation.
std::string HeaderFigure(double value);

}  // namespace gep::lab
