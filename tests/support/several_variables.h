#pragma once
// Data of two and three variable columns, for the tests of runs whose terminals read
// a column each.

#include "genome/data_set.h"

namespace gep::testing {

// y = a * b over six rows.
inline DataSet ProductOfTwo() {
  DataSet data;
  data.variableNames = {"a", "b"};
  data.variables = {{1, 2, 3, 4, 5, 6}, {2, 3, 5, 7, 11, 13}};
  data.targetName.assign(1, 'y');
  data.targets = {2, 6, 15, 28, 55, 78};
  return data;
}

// y = a * b + c over five rows.
inline DataSet ProductPlusThird() {
  DataSet data;
  data.variableNames = {"a", "b", "c"};
  data.variables = {{1, 2, 3, 4, 5}, {3, 1, 4, 1, 5}, {9, 2, 6, 5, 3}};
  data.targetName.assign(1, 'y');  // GCC 12 warns (-Wrestrict) on assigning a one-character literal
  data.targets = {12, 4, 18, 9, 28};
  return data;
}

}  // namespace gep::testing
