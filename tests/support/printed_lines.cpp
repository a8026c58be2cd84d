/*
 * Cuts text at each "\r\n" and reports wrong line ends as non-fatal failures, so the caller still
 * gets lines to compare. Empty text gives no lines.
 */
#include "tests/support/printed_lines.hpp"

#include <gtest/gtest.h>

namespace test_support {

std::vector<std::string> printedLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = printed.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "printed text does not end with \\r\\n: " << printed.substr(start);
      lines.push_back(printed.substr(start));
      break;
    }
    const std::string line = printed.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in: " << line;
    lines.push_back(line);
    // For "ab\r\n", end is 2 and start becomes 4, the size, which ends the loop.
    start = end + 2;
  }
  return lines;
}

}  // namespace test_support
