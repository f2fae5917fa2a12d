# The one version both programs print: tempnet_version.h, generated from the
# project's version, for whichever piece links tempnet_version.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/tempnet_version.h CONTENT [[
// Generated from the project's version by cmake/version.cmake.
#pragma once

namespace tempnet {
inline constexpr const char* version = "@PROJECT_VERSION@";
// What --version prints, the same on both programs: the package and its version.
inline constexpr const char* version_line = "tempnet @PROJECT_VERSION@";
}  // namespace tempnet
]] @ONLY)
add_library(tempnet_version INTERFACE)
target_include_directories(tempnet_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
