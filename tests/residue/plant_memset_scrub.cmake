# SPDX-License-Identifier: MIT
# Writes OUT, the library source IN with its stack scrub clearing the stack
# by a call of memset (and a barrier that keeps the call), for the residue
# check's positive control. Stops if the scrub's text is not found once.
file(READ ${IN} source)
set(scrub "    secret_wipe_words(stack, stack_scrub_units);\n")
string(FIND "${source}" "${scrub}" at)
string(FIND "${source}" "${scrub}" last REVERSE)
if(at EQUAL -1 OR NOT at EQUAL last)
  message(FATAL_ERROR "the stack scrub's text is not found once in ${IN}")
endif()
string(REPLACE "${scrub}"
  "    memset(stack, 0, sizeof stack);\n    __asm__ __volatile__(\"\" : : \"r\"(stack) : \"memory\");\n"
  source "${source}")
file(WRITE ${OUT} "${source}")
