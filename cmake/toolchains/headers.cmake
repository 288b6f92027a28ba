# SPDX-License-Identifier: MIT
# A root of architecture-independent headers (nlohmann-json), named by
# X25519_TARGET_HEADERS in the environment or the cache, for targets that
# have no Debian root of their own; find_* looks there as well.
if(DEFINED ENV{X25519_TARGET_HEADERS})
  set(X25519_TARGET_HEADERS $ENV{X25519_TARGET_HEADERS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES X25519_TARGET_HEADERS)
if(X25519_TARGET_HEADERS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${X25519_TARGET_HEADERS})
endif()
