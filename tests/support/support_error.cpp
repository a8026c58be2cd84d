/*
 * Builds the message of a failed helper and throws it. failOnErrno reads errno itself, so call it
 * straight after the failing call, before anything else can overwrite errno.
 */
#include "tests/support/support_error.hpp"

#include <cerrno>
#include <string>

namespace test_support {

void failOn(std::string_view action, const std::filesystem::path& path, std::error_code error) {
  throw SupportError("cannot " + std::string(action) + " " + path.string() + ": " +
                     error.message());
}

void failOnErrno(std::string_view action, const std::filesystem::path& path) {
  failOn(action, path, std::error_code(errno, std::generic_category()));
}

}  // namespace test_support
