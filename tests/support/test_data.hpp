#pragma once
// Where the tests' data is: the committed fixtures of tests/fixtures/ and the shipped recording
// as the build compiles it. The places are given once, by the build, to this library alone.

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A file or folder under tests/fixtures/, for example fixturePath("lzh/big.lzh").
std::filesystem::path fixturePath(std::string_view relative);
// An archive of tests/fixtures/lzh/ by its file name.
std::filesystem::path lzhFixture(std::string_view name);

// A member text of an archive of tests/fixtures/lzh/ as its making script writes it: `lines`
// lines "FIXTURE: KIND line N\r\n", N from 1; FIXTURE is the archive's base name, KIND
// "description" for FILE_ID.DIZ and "read-me" for README.TXT.
std::string lzhMemberText(std::string_view fixture, std::string_view kind, int lines);
// The FILE_ID.DIZ member of that archive: eight lines unless the archive holds more.
std::string lzhDescription(std::string_view fixture, int lines = 8);

// The shipped recording: its source, the records the build compiles from it, and the last page
// (rows 1-24) that playing them must leave.
std::filesystem::path shippedRecordingSource();
std::filesystem::path shippedRecords();
std::filesystem::path shippedFinalPage();

}  // namespace test_support
