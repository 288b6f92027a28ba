# SPDX-License-Identifier: MIT
# The key readers' corpus, afresh before every bounded run: the seed keys
# of SOURCE in CORPUS/seed, and CORPUS/new empty for what the fuzzer finds.
file(REMOVE_RECURSE ${CORPUS})
file(COPY ${SOURCE}/ DESTINATION ${CORPUS}/seed)
file(MAKE_DIRECTORY ${CORPUS}/new)
