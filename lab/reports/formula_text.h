#pragma once
// A GiNaC formula written with its terms and factors in a fixed order of their own,
// whatever order GiNaC keeps them in: GiNaC orders them by hash values that follow the
// order in which the process made its symbols, so its own printers write the same formula
// differently from one process to the next.

#include <string>

namespace GiNaC {
class ex;
}

namespace gep::lab {

enum class Notation {
  Plain,   // GiNaC's own: 5*a^4+a/2, sqrt(a), Pi, abs(a), rem(a,b)
  Latex,   // \frac{a}{2}, \sqrt{a}, \pi, \left|a\right|
  Python,  // NumPy's: a/2, np.sqrt(a), np.pi, np.abs(a), np.fmod(a, b)
};

// The formula in `notation`: a sum's terms by falling degree, then by their text, a number
// last; a product's factors by their text, those of negative powers under a fraction bar;
// numbers exact (whole and rational ones as such, others as the shortest text that reads
// back as the same double). Throws std::domain_error for a formula holding a complex
// number or a function the notation has no name for.
std::string CanonicalText(const GiNaC::ex& formula, Notation notation);

}  // namespace gep::lab
