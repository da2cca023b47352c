// The user list: reading and writing user.lst, the login check against hashed
// and old reversible values, replacing an old value, and the Add User checks.
#include "data/user_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "data_temp_dir.h"
#include "platform/os/crypt.h"

namespace {

// The old reversible form of a password, as user.lst stores it.
std::string Legacy(const char* password) {
  char out[kPasswordValueBytes];
  EncodeLegacyPassword(password, out, sizeof out);
  return out;
}

// Loads `bytes` as the user list of a fresh table.
void LoadList(const DataTempDir& dir, const std::string& bytes) {
  dir.write("user.lst", bytes);
  // Reading replaces the whole table. A failed ASSERT leaves only this helper, so the calling test
  // goes on.
  ASSERT_TRUE(ReadUserList(dir.file("user.lst").c_str()));
}

// With n characters, an even position i holds character i plus one, and an odd position holds
// character n - i minus one. For "abc", position 1 takes character 2, so c becomes b.
TEST(LegacyPassword, EncodesEvenPositionsUpAndOddPositionsMirroredDown) {
  const struct { const char* password; const char* encoded; } cases[] = {
      {"abcd", "bcda"},   // a+1, d-1, c+1, b-1
      {"a", "b"},
      {"abc", "bbd"},     // a+1, c-1, c+1
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(Legacy(c.password), c.encoded);
  }
}

TEST(VerifyUser, MatchesNameExactlyAndPasswordInEitherForm) {
  DataTempDir dir;
  const std::string hash = HashPassword("hashed-pw");
  // Searching backwards from position 0 can match only at the beginning, so this tests for a
  // prefix.
  ASSERT_EQ(hash.rfind(kPasswordHashMark, 0), 0u);
  // alice and carol store the same value, so only the name tells them apart. The second alice
  // record, at index 3, must not hide the first.
  LoadList(dir, CrLf({"alice bcda home/alice", ("bob " + hash + " home/bob").c_str(),
                      "carol bcda home/carol", "alice wrong home/second"}));
  ASSERT_EQ(userCount, 4);
  // The expected value is the index in UserTable, or -1 when no record matches. Near misses fail
  // because the whole encoded text is compared: "abc" encodes to "bbd", not to the stored "bcda".
  const struct {
    const char* name;
    const char* password;
    int expected;
  } cases[] = {
      {"alice", "abcd", 0},      // the four-character example of the old form
      {"bob", "hashed-pw", 1},
      {"bob", "hashed-px", -1},
      {"bob", "", -1},
      {"carol", "abcd", 2},      // the first record with name and password wins
      {"Alice", "abcd", -1},     // other letter case
      {"alic", "abcd", -1},
      {"alice", "abc", -1},
      {"alice", "abcde", -1},
      {"alice", "bcda", -1},     // the stored value itself is not the password
      {"", "abcd", -1},
      {"", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.password);
    EXPECT_EQ(VerifyUser(c.name, c.password), c.expected);
  }
}

// The old form can be reversed: a value that carries the hash mark is only
// ever checked as a hash, or anyone reading user.lst could derive a password
// from a stored hash.
TEST(VerifyUser, HashMarkedValueIsNeverComparedInTheOldForm) {
  // "#" plus one gives "$", "z" minus one gives "y" and "?" minus one gives ">". The old encoding
  // thus yields a value that begins like a hash. It must be refused although it equals the encoded
  // password; "$x$>" lacks the mark and is still compared in the old form.
  const std::string hashLike = Legacy("#?#z");
  ASSERT_EQ(hashLike, "$y$>");
  EXPECT_FALSE(PasswordMatches(hashLike.c_str(), "#?#z"));
  EXPECT_TRUE(PasswordMatches(Legacy("#?#y").c_str(), "#?#y"));  // "$x$>" is an old value
}

// Words are taken in threes, whatever blanks or line ends separate them. The record with the
// overlong password is passed over, and reading resumes in step with "c pc dc"; losing the step
// would mix the fields of different users.
TEST(UserList, ReadsCompleteTriplesOnly) {
  const struct {
    const char* name;
    std::string bytes;
    int count;
  } cases[] = {
      {"two users and a blank line", CrLf({"a pa da", "b pb db", ""}), 2},
      {"line feeds alone", "a pa da\nb pb db\n", 2},
      {"words across lines", "a\npa   da b\tpb\ndb", 2},
      {"an incomplete triple", CrLf({"a pa da", "b pb"}), 1},
      {"empty", "", 0},
      {"a word too long for its field",
       CrLf({"a pa da", ("long " + std::string(200, 'p') + " d").c_str(), "c pc dc"}), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataTempDir dir;
    LoadList(dir, c.bytes);
    EXPECT_EQ(userCount, c.count);
    // With no users read, slot 0 may still hold a record from an earlier test.
    if (c.count >= 1) {
      EXPECT_STREQ(UserTable[0].directory, "da");
    }
  }
}

// Surplus users do not make the reading fail: LoadList requires success, and the first kMaxUsers
// records are kept in file order.
TEST(UserList, StopsAtTheTableSize) {
  DataTempDir dir;
  std::string bytes;
  for (int i = 0; i < kMaxUsers + 5; ++i) bytes += "u" + std::to_string(i) + " p d\n";
  LoadList(dir, bytes);
  EXPECT_EQ(userCount, kMaxUsers);
  EXPECT_STREQ(UserTable[kMaxUsers - 1].name, ("u" + std::to_string(kMaxUsers - 1)).c_str());
}

TEST(UserList, MissingFileGivesAnEmptyTable) {
  DataTempDir dir;
  // A leftover count shows that the failed reading itself resets it, so no earlier user can still
  // log in.
  userCount = 3;
  EXPECT_FALSE(ReadUserList(dir.file("user.lst").c_str()));
  EXPECT_EQ(userCount, 0);
}

TEST(UserList, WriteRoundTripsHashesOwnerOnlyAndSkipsEmptiedNames) {
  DataTempDir dir;
  LoadList(dir, CrLf({"old bcda olddir", "gone x y"}));
  // An emptied name marks a removed user. The slot still counts, so the user appended next gets
  // index 2.
  UserTable[1].name[0] = '\0';
  // The blank in the password is harmless here because only its hash is stored. The hash itself
  // must contain no blank, since the list is split into words at blanks.
  ASSERT_TRUE(AppendUser("new", "pa ss", "/abs/dir"));
  const std::string hash = UserTable[2].password;
  ASSERT_EQ(hash.rfind(kPasswordHashMark, 0), 0u);
  EXPECT_EQ(hash.find(' '), std::string::npos);

  ASSERT_TRUE(WriteUserList(dir.file("user.lst").c_str()));
  EXPECT_EQ(dir.read("user.lst"),
            CrLf({"old bcda olddir", ("new " + hash + " /abs/dir").c_str()}));
  EXPECT_EQ(dir.permissions("user.lst"), 0600u);

  ASSERT_TRUE(ReadUserList(dir.file("user.lst").c_str()));
  ASSERT_EQ(userCount, 2);
  // The rewrite left out the emptied record, so new has moved from index 2 to 1.
  EXPECT_EQ(VerifyUser("new", "pa ss"), 1);
  EXPECT_EQ(VerifyUser("old", "abcd"), 0);
}

// The start directory is where user.lst lives, whatever directory a login
// made current since.
class StartDirectoryTest : public ::testing::Test {
 protected:
  // The order matters: SetStartDirectory records the directory that is current when it is called,
  // so the change to the temporary directory has to come first.
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    oldCwd_ = cwd;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    SetStartDirectory();
  }
  // The current directory belongs to the whole process. It is restored before dir_ is destroyed
  // and before another test runs.
  void TearDown() override {
    ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
  }
  DataTempDir dir_;
  std::string oldCwd_;
};

// Lines the table cannot take stay in user.lst when it is written again
// (as a login with an old password value does).
TEST(UserList, ARewriteKeepsTheLinesTheTableCouldNotTake) {
  std::string many;
  for (int i = 0; i < kMaxUsers + 2; ++i) many += "u" + std::to_string(i) + " p d\n";
  // The directory has 40 characters where a record takes 29. Such a line is kept outside the table
  // and written after the records, so carol moves behind b.
  const std::string longDir = "carol pc " + std::string(40, 'c');
  const struct {
    const char* what;
    std::string file;
    std::string rewritten;
  } cases[] = {
      {"a directory over 29 characters", CrLf({"a pa da", longDir.c_str(), "b pb db"}),
       CrLf({"a pa da", "b pb db", longDir.c_str()})},
      {"an incomplete last line", CrLf({"a pa da", "b pb"}), CrLf({"a pa da", "b pb"})},
      {"users past the table's end", many, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DataTempDir dir;
    LoadList(dir, c.file);
    ASSERT_TRUE(WriteUserList(dir.file("user.lst").c_str()));
    const std::string want = c.rewritten.empty() ? c.file : c.rewritten;
    std::string got = dir.read("user.lst");
    // Written in text mode: line feeds become CR LF.
    std::string expected;
    // Drops each CR and puts one before each LF, so input with either line end gives the same
    // expected text.
    for (char ch : want) {
      if (ch == '\r') continue;
      if (ch == '\n') expected += "\r";
      expected += ch;
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(StartDirectoryTest, UpgradeReplacesOldValueByHashInTheStartDirectoryList) {
  dir_.write("user.lst", CrLf({"alice bcda alicedir", "bob bcda bobdir"}));
  ASSERT_TRUE(LoadUserTable());
  ASSERT_TRUE(::mkdir("alicedir", 0700) == 0);
  // From here on a path relative to the current directory would miss user.lst.
  ASSERT_EQ(::chdir("alicedir"), 0);  // logged in

  ASSERT_TRUE(UserListReadable());
  const int index = VerifyUser("alice", "abcd");
  ASSERT_EQ(index, 0);
  // The logged-in user is held apart from the table, so the upgrade has to change the password in
  // both places.
  SetLoggedInUser(index);
  EXPECT_TRUE(UpgradeLegacyPassword(index, "abcd"));
  EXPECT_STREQ(LoggedInUser.password, UserTable[0].password);
  EXPECT_FALSE(UpgradeLegacyPassword(index, "abcd"));  // a hash stays as it is

  // Reading the file again proves that the hash reached the disk and not just the table.
  ASSERT_TRUE(ReadUserList(dir_.file("user.lst").c_str()));
  ASSERT_EQ(userCount, 2);
  EXPECT_EQ(std::string(UserTable[0].password).rfind(kPasswordHashMark, 0), 0u);
  EXPECT_EQ(VerifyUser("alice", "abcd"), 0);
  EXPECT_STREQ(UserTable[1].password, "bcda");  // others untouched
  // No second list may appear in the user's own directory.
  EXPECT_FALSE(::access(dir_.file("alicedir/user.lst").c_str(), F_OK) == 0);
}

TEST(AddUser, RefusesWhatTheListCannotHold) {
  DataTempDir dir;
  LoadList(dir, CrLf({"alice bcda alicedir"}));
  // One character over the limit of 29; the other string is exactly at it and must be accepted in
  // all the fields.
  const std::string thirty(30, 'x');
  const std::string twentyNine(29, 'x');
  const struct {
    const char* name;
    const char* password;
    const char* again;
    const char* directory;
    AddUserError expected;
  } cases[] = {
      {"bob", "pw", "pw", "bobdir", AddUserError::None},
      {twentyNine.c_str(), twentyNine.c_str(), twentyNine.c_str(), twentyNine.c_str(),
       AddUserError::None},
      {"", "pw", "pw", "bobdir", AddUserError::EmptyName},
      {"bob", "pw", "pw", "", AddUserError::EmptyDirectory},
      {"alice", "pw", "pw", "dir", AddUserError::NameExists},
      {"Alice", "pw", "pw", "dir", AddUserError::None},  // names differ in case
      {"bo b", "pw", "pw", "dir", AddUserError::BlankInField},
      {"bob", "p w", "p w", "dir", AddUserError::BlankInField},
      {"bob", "pw", "pw", "my\tdir", AddUserError::BlankInField},
      {thirty.c_str(), "pw", "pw", "dir", AddUserError::FieldTooLong},
      {"bob", thirty.c_str(), thirty.c_str(), "dir", AddUserError::FieldTooLong},
      {"bob", "pw", "pw", thirty.c_str(), AddUserError::FieldTooLong},
      {"bob", "pw", "pW", "dir", AddUserError::PasswordsDiffer},
  };
  // Each refused entry breaks one rule only, so the expected error does not depend on the order of
  // the checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.password + "|" + c.again + "|" + c.directory);
    const AddUserError error = CheckNewUser(c.name, c.password, c.again, c.directory);
    EXPECT_EQ(error, c.expected);
    if (error != AddUserError::None) {
      EXPECT_STRNE(AddUserErrorText(error), "");
    }
  }
  EXPECT_STREQ(AddUserErrorText(AddUserError::PasswordsDiffer), "Passwords do not match.");
  EXPECT_STREQ(AddUserErrorCaption(AddUserError::PasswordsDiffer), "Password Error");

  std::string full;
  // bob passed the same checks above, so the full table is the only reason left to refuse him.
  // AppendUser refuses by itself too, without relying on a prior CheckNewUser.
  for (int i = 0; i < kMaxUsers; ++i) full += "u" + std::to_string(i) + " p d\n";
  LoadList(dir, full);
  EXPECT_EQ(CheckNewUser("bob", "pw", "pw", "dir"), AddUserError::TableFull);
  EXPECT_FALSE(AppendUser("bob", "pw", "dir"));
  EXPECT_EQ(userCount, kMaxUsers);
}

}  // namespace
