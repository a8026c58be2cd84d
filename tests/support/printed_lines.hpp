#pragma once
// Text as the programs print it: lines ended by "\r\n".

#include <string>
#include <vector>

namespace test_support {

// Splits printed text at "\r\n"; fails the test if any line has a different end.
std::vector<std::string> printedLines(const std::string& printed);

}  // namespace test_support
