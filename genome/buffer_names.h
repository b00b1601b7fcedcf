/*
 * BufferName values index BufferRequests directly, so NameOf turns a buffer into its message name
 * with one array lookup, and the compile-time check below stops the build if any row sits away
 * from its enumerator's position. The names are string literals, so they outlive every caller and
 * are null-terminated, which AllocationFailure::bufferName relies on when it hands out data().
 * FailAllocationsOf searches the same table by name. Adding a buffer means adding its enumerator
 * and its row at the same position and raising the array's size.
 */
#pragma once
// Every buffer a run requests, under the name its allocation-failure message shows,
// and the moment it is requested. The order of the table is the order of the first
// requests in a run.

#include <array>
#include <cstdint>
#include <string_view>

namespace gep {

// The uint8_t underlying type bounds the table at 256 buffers; each enumerator's value is its row
// number in BufferRequests, from pCromossomaNumerico = 0 to pCromPosGeneRec = 23.
enum class BufferName : std::uint8_t {
  pCromossomaNumerico,
  pCromossomaSimbolico,
  pBlocoNumerico,
  pBlocoSimbolico,
  pArrayMelhorFitness,
  pArrayAverageFitness,
  pArrayMelhorPrograma,
  pParseTree,
  pParseTreeNumerica,
  pResultadosModelo,
  pResultadosSimbolicos,
  pArrayFitnesses,
  pResultadosMultigene,
  pViability,
  pFatiaRoleta,
  pArrayResultadosRoleta,
  pIndicesCromSort,
  pCromossomaSorteado,
  pCromossomaPosTransp,
  pCromossomaPosInser,
  pCromPosGenTransp,
  pCromossomaPosRec,
  pCromPosRec2P,
  pCromPosGeneRec,
};

// buffer repeats the row's own index, name is the text matched by FailAllocationsOf and shown in
// the failure message, and requested says in words when a run makes the request.
struct BufferRequest {
  BufferName buffer;
  std::string_view name;
  std::string_view requested;
};

inline constexpr std::array<BufferRequest, 24> BufferRequests = {{
    {BufferName::pCromossomaNumerico, "pCromossomaNumerico", "start of the run, first"},
    {BufferName::pCromossomaSimbolico, "pCromossomaSimbolico", "start of the run, second"},
    {BufferName::pBlocoNumerico, "pBlocoNumerico", "each population generated, first"},
    {BufferName::pBlocoSimbolico, "pBlocoSimbolico", "each population generated, second"},
    {BufferName::pArrayMelhorFitness, "pArrayMelhorFitness", "after the first population exists"},
    {BufferName::pArrayAverageFitness, "pArrayAverageFitness", "next"},
    {BufferName::pArrayMelhorPrograma, "pArrayMelhorPrograma", "next"},
    {BufferName::pParseTree, "pParseTree", "next, last of the run-level buffers"},
    {BufferName::pParseTreeNumerica, "pParseTreeNumerica", "every generation, start of evaluation"},
    {BufferName::pResultadosModelo, "pResultadosModelo", "after pParseTreeNumerica"},
    {BufferName::pResultadosSimbolicos, "pResultadosSimbolicos", "after pResultadosModelo"},
    {BufferName::pArrayFitnesses, "pArrayFitnesses", "start of the fitness computation"},
    {BufferName::pResultadosMultigene, "pResultadosMultigene", "after pArrayFitnesses"},
    {BufferName::pViability, "pViability", "after the average fitness is known"},
    {BufferName::pFatiaRoleta, "pFatiaRoleta", "selection, first"},
    {BufferName::pArrayResultadosRoleta, "pArrayResultadosRoleta", "selection, second"},
    {BufferName::pIndicesCromSort, "pIndicesCromSort", "selection, third"},
    {BufferName::pCromossomaSorteado, "pCromossomaSorteado", "selection, last"},
    {BufferName::pCromossomaPosTransp, "pCromossomaPosTransp", "RIS transposition"},
    {BufferName::pCromossomaPosInser, "pCromossomaPosInser", "IS transposition"},
    {BufferName::pCromPosGenTransp, "pCromPosGenTransp", "gene transposition"},
    {BufferName::pCromossomaPosRec, "pCromossomaPosRec", "one-point recombination"},
    {BufferName::pCromPosRec2P, "pCromPosRec2P", "two-point recombination"},
    {BufferName::pCromPosGeneRec, "pCromPosGeneRec", "gene recombination"},
}};

// Returns false at the first row whose enumerator's number differs from its index; swapping the
// rows of pBlocoNumerico and pBlocoSimbolico, for example, puts value 3 in row 2 and fails the
// build.
constexpr bool TableFollowsTheEnumeration() {
  for (std::size_t i = 0; i < BufferRequests.size(); ++i) {
    if (static_cast<std::size_t>(BufferRequests[i].buffer) != i) return false;
  }
  return true;
}
static_assert(TableFollowsTheEnumeration(), "BufferRequests is indexed by BufferName");

// buffer must be one of the 24 enumerators, since its value is used unchecked as the row index:
// pParseTree is 7, so it yields row 7's name.
constexpr std::string_view NameOf(BufferName buffer) { return BufferRequests[static_cast<std::size_t>(buffer)].name; }

}  // namespace gep
