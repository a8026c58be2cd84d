#pragma once
// The one way a test-support helper fails: it throws SupportError, naming what it tried, the
// path and the system's error. GoogleTest reports the exception as the failure of the test that
// called the helper, with that text, and the test stops there.

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace test_support {

struct SupportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws "cannot ACTION PATH: ERROR".
[[noreturn]] void failOn(std::string_view action, const std::filesystem::path& path,
                         std::error_code error);
// The same with errno's current value as the error.
[[noreturn]] void failOnErrno(std::string_view action, const std::filesystem::path& path);

}  // namespace test_support
