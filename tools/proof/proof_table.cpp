// SPDX-License-Identifier: MIT
// The proof of the fixed-base table (table_proofs.h), in a translation
// unit of its own: the longest of the proofs, compiled beside the others.

#include "table_proofs.h"

#include <stdio.h>

static_assert(proof::prove_base_point(),
              "the fixed-base table's first entry is not the base point");
static_assert(proof::row_proved<edwards_rows - 1>::value,
              "a row of the fixed-base table is not the points it stands for");

void proof_table_print() {
  printf("edwards_base_table: entry j of row r is j 1024^r B, B the point "
         "with y = 4/5 on the curve (the image of u = 9), each entry's 2dxy "
         "that of its x and y (GF(p), by the addition law)\n");
}
