/*
 * Turns the path macros set by the build into paths, and generates the member texts to compare
 * with unpacked ones.
 */
#include "tests/support/test_data.hpp"

namespace test_support {

std::filesystem::path fixturePath(std::string_view relative) {
  // An absolute argument would replace the fixture root, as path's operator/ does.
  return std::filesystem::path(TOVAKE_TEST_FIXTURES) / relative;
}

std::filesystem::path lzhFixture(std::string_view name) {
  return fixturePath("lzh") / name;
}

std::string lzhMemberText(std::string_view fixture, std::string_view kind, int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    text.append(fixture).append(": ").append(kind).append(" line " + std::to_string(line) + "\r\n");
  }
  return text;
}

std::string lzhDescription(std::string_view fixture, int lines) {
  return lzhMemberText(fixture, "description", lines);
}

std::filesystem::path shippedRecordingSource() {
  return TOVAKE_SHIPPED_RECORDING_SOURCE;
}

std::filesystem::path shippedRecords() {
  return TOVAKE_SHIPPED_RECORDS;
}

std::filesystem::path shippedFinalPage() {
  return TOVAKE_SHIPPED_FINAL_PAGE;
}

}  // namespace test_support
