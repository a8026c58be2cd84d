// Command lines with the files before, the files after and what was printed, each run in a
// fresh directory of real files. Entries read as in scratch_directory.hpp: "x/" a directory,
// "x <- y" a file renamed from y, "x (new)" a file the command wrote.

#include <string>
#include <vector>

#include "dos/command/command_interpreter.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos {
namespace {

using namespace test_support;

// One text covers several refusals of ren: no file matches, the target is taken, or the target
// name is unusable. When part of a pattern succeeds, the message still appears once and the other
// files stay renamed.
constexpr const char* kDuplicate = "Duplicate file name or file not found\r\n";
// Printed by del also when a pattern matches directories alone, since those are never candidates.
constexpr const char* kNotFound = "File not found\r\n";
// Given for a path in a name to delete, a rename source, a redirection target or an archive name.
// A rename target with a separator gets kDuplicate instead.
constexpr const char* kInvalidPath = "Invalid path: only names in the current directory\r\n";
// The command word is checked before the output file is made, so "copy a.txt b.txt>out.txt" prints
// this and leaves no out.txt.
constexpr const char* kBadCommand = "Bad command or file name\r\n";
// Shown for a missing member name as well as for an operation other than x, so "LHA x games" gets
// it too.
constexpr const char* kLhaUsage = "Usage: lha x ARCHIVE MEMBER...\r\n";

// A case holds everything a run needs. Files are described by name alone, because these commands
// are judged by which names exist afterwards and where they came from.
struct CommandCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::string line;
  // A trailing slash makes a directory; the order is free here, unlike in the list after the
  // command.
  std::vector<std::string> before;
  // Vectors compare element by element, so the entries must be in byte order, capitals before
  // small letters: "ARC.LZH" comes before "arc.lha". An unchanged file is written as its bare
  // name, and a rename must name its source.
  std::vector<std::string> after;
  // Compared exactly, with the CR LF endings. An empty string means the command must be silent, as
  // a successful ren, del or redirected dir is.
  std::string printed;
};

const CommandCase kCases[] = {
    // ren: wildcards filled from the host name, literal target text keeps its case.
    {"RenLhaToLzhKeepsBaseAndCase",
     "ren *.lha *.lzh",
     {"GAMES.LHA", "my game.lha", "archive.tar.lha", "readme.txt"},
     {"GAMES.lzh <- GAMES.LHA", "archive.tar.lzh <- archive.tar.lha", "my game.lzh <- my game.lha",
      "readme.txt"},
     ""},
    {"RenCollisionLeavesBothAndRenamesTheRest",
     "ren *.lha *.lzh",
     {"arc.lha", "ARC.LZH", "other.lha"},
     {"ARC.LZH", "arc.lha", "other.lzh <- other.lha"},
     kDuplicate},
    {"RenTwoMatchesForOneTargetTakeItOnce",
     "ren *.txt same.txt",
     {"a.txt", "b.txt"},
     {"b.txt", "same.txt <- a.txt"},
     kDuplicate},
    {"RenNoMatch", "ren *.lha *.lzh", {"a.txt"}, {"a.txt"}, kDuplicate},
    {"RenNeverRenamesDirectories", "ren *.lha *.lzh", {"dir.lha/"}, {"dir.lha/"}, kDuplicate},
    {"RenDescriptionFile",
     "REN FILE_ID.DIZ GAMES.DIZ",
     {"FILE_ID.DIZ", "GAMES.LZH"},
     {"GAMES.DIZ <- FILE_ID.DIZ", "GAMES.LZH"},
     ""},
    {"RenSourceInOtherCase",
     "REN FILE_ID.DIZ ABC.DIZ",
     {"file_id.diz"},
     {"ABC.DIZ <- file_id.diz"},
     ""},
    {"RenEmptyBaseRefused", "REN FILE_ID.DIZ .DIZ", {"FILE_ID.DIZ"}, {"FILE_ID.DIZ"}, kDuplicate},
    {"RenFilledEmptyBaseRefused", "ren *.lha *.lzh", {".lha"}, {".lha"}, kDuplicate},
    {"RenTargetWithSeparatorRefused",
     "ren a.txt sub/b.txt",
     {"a.txt", "sub/"},
     {"a.txt", "sub/"},
     kDuplicate},
    {"RenTargetExistingInOtherCase",
     "ren a.txt B.TXT",
     {"a.txt", "b.txt"},
     {"a.txt", "b.txt"},
     kDuplicate},
    {"RenTargetTakenAsShortName",
     "ren a.txt MYGAME~1.LZH",
     {"a.txt", "my game.lzh"},
     {"a.txt", "my game.lzh"},
     kDuplicate},
    {"RenCaseOfTheSameFile",
     "ren games.lzh GAMES.LZH",
     {"games.lzh"},
     {"GAMES.LZH <- games.lzh"},
     ""},
    {"RenByAlias",
     "ren MYGAME~1.LZH mygame.lzh",
     {"my game.lzh"},
     {"mygame.lzh <- my game.lzh"},
     ""},
    {"RenByQuotedHostName",
     "rename \"my game.lzh\" \"our game.lzh\"",
     {"my game.lzh"},
     {"our game.lzh <- my game.lzh"},
     ""},
    {"RenQuestionMarksTakeTheirPosition",
     "ren ab?.txt x?.dat",
     {"abc.txt"},
     {"xb.dat <- abc.txt"},
     ""},
    {"RenSourcePathRefused", "ren ../a.txt b.txt", {"a.txt"}, {"a.txt"}, kInvalidPath},
    {"RenOneName", "ren a.txt", {"a.txt"}, {"a.txt"}, "Invalid number of parameters\r\n"},

    // del: files only, by pattern or name, without regard to case.
    {"DelPattern",
     "del *.diz",
     {"A.DIZ", "b.diz", "c.diz2", "FILE_ID.DIZ.bak", "keep.lzh", "my desc.diz"},
     {"FILE_ID.DIZ.bak", "c.diz2", "keep.lzh"},
     ""},
    {"DelNoneMatching", "del *.diz", {"a.txt"}, {"a.txt"}, kNotFound},
    {"DelNeverDeletesDirectories",
     "del *.*",
     {"a.txt", "README", "docs/", "x.diz/"},
     {"docs/", "x.diz/"},
     ""},
    {"DelOnlyDirectoriesMatch", "erase *.diz", {"x.diz/"}, {"x.diz/"}, kNotFound},
    {"DelStarAloneTakesNamesWithoutExtension", "del *", {"README", "a.txt"}, {"a.txt"}, ""},
    {"DelWorkFileInOtherCase",
     "del QAMBIT2.SEQ",
     {"qambit2.seq", "qambit.seq"},
     {"qambit.seq"},
     ""},
    {"DelExactHostNameBeforeCaseTwin",
     "del games.lzh",
     {"games.lzh", "GAMES.LZH"},
     {"GAMES.LZH"},
     ""},
    {"DelQuotedHostName", "del \"my game.lzh\"", {"my game.lzh", "my.lzh"}, {"my.lzh"}, ""},
    {"DelPathRefused", "del ..\\a.txt", {"a.txt"}, {"a.txt"}, kInvalidPath},
    {"DelParentRefused", "del ..", {"a.txt"}, {"a.txt"}, kInvalidPath},
    {"DelWithoutName", "del", {"a.txt"}, {"a.txt"}, "Required parameter missing\r\n"},

    // Hostile names: reachable by their alias, never acting as wildcards or syntax.
    {"DelWildcardNamedFileByAlias",
     "del ~1.LZH",
     {"*.lzh", "a.lzh", "b.txt"},
     {"a.lzh", "b.txt"},
     ""},
    {"DelLiteralNameIsNotAPattern", "del a.lzh", {"*.lzh", "a.lzh"}, {"*.lzh"}, ""},
    {"DelPatternSkipsNameWithRedirection",
     "del *.lzh",
     {"x.lzh>evil.txt", "x.lzh;del *.*", "a b.lzh"},
     {"x.lzh;del *.*", "x.lzh>evil.txt"},
     ""},

    // dir: output redirection, the `>` touching its neighbours or not.
    {"DirIntoListingFile",
     "dir *.lzh>qambit.seq",
     {"GAMES.LZH"},
     {"GAMES.LZH", "qambit.seq (new)"},
     ""},
    {"DirIntoListingFileSpaced",
     "dir *.lzh > qambit.seq",
     {"GAMES.LZH"},
     {"GAMES.LZH", "qambit.seq (new)"},
     ""},
    {"DirWithoutMatchStillWritesListing", "dir *.lzh>qambit.seq", {}, {"qambit.seq (new)"}, ""},
    {"DirReplacesExistingFileUnderItsOwnName",
     "dir *.lzh>qambit.seq",
     {"QAMBIT.SEQ"},
     {"QAMBIT.SEQ (new)"},
     ""},
    {"DirIntoDirectoryRefused",
     "dir *.lzh>qambit.seq",
     {"qambit.seq/"},
     {"qambit.seq/"},
     "File creation error: a directory has that name\r\n"},
    {"DirIntoOtherFolderRefused", "dir>../out.txt", {}, {}, kInvalidPath},
    {"DirTooManyNames", "dir a b", {}, {}, "Too many parameters\r\n"},
    {"RedirectionWithoutFile", "dir >", {}, {}, "Syntax error\r\n"},
    {"InputRedirectionRefused",
     "dir < in.txt",
     {},
     {},
     "Input redirection and pipes are not supported\r\n"},
    {"PipeRefused",
     "dir | del *.*",
     {"a.txt"},
     {"a.txt"},
     "Input redirection and pipes are not supported\r\n"},

    // Anything else.
    {"UnknownCommand", "format c:", {"a.txt"}, {"a.txt"}, kBadCommand},
    {"UnknownCommandMakesNoOutputFile",
     "copy a.txt b.txt>out.txt",
     {"a.txt"},
     {"a.txt"},
     kBadCommand},
    {"EmptyLine", "   ", {"a.txt"}, {"a.txt"}, ""},
    {"LhaOtherForm", "lha a games.lzh x.txt", {}, {}, kLhaUsage},
    {"LhaWithoutMember", "LHA x games", {}, {}, kLhaUsage},
    {"LhaAlone", "lha", {}, {}, kLhaUsage},
    {"LhaArchivePathRefused", "lha x ../games FILE_ID.DIZ", {}, {}, kInvalidPath},
};

// Each case gets a fresh fixture and so an empty directory, which lets the table list every entry
// that should exist.
class CommandCaseTest : public ScratchDirectoryTest,
                        public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandCaseTest, ChangesFilesAndPrints) {
  const CommandCase& command = GetParam();
  // The files must be in place before the command runs, since patterns, aliases and taken targets
  // are all worked out from the directory's real contents.
  makeEntries(command.before);
  // EXPECT lets the test go on after a wrong message, so one run shows both what was printed and
  // what happened to the files. The command line is added because the case's name alone doesn't
  // tell it.
  EXPECT_EQ(interpretCommand(command.line), command.printed) << command.line;
  // Checked even for commands that must be refused: the list then equals the starting files, which
  // shows that a refusal changed nothing.
  EXPECT_EQ(describeEntries(), command.after) << command.line;
}

// A new row in kCases becomes a test by itself. The generator returns a std::string, as GoogleTest
// requires, made from the row's name.
INSTANTIATE_TEST_SUITE_P(Lines, CommandCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dos
