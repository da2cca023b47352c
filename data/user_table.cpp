/*
 * Keeps the list of users in memory and in a text file of three words per user: name, password
 * value and directory. A login finds the record with VerifyUser, copies it with SetLoggedInUser
 * and can then replace an old password value by a hash. A new user passes CheckNewUser first, then
 * AppendUser, then SaveUserTable. Records that do not fit the table travel beside it as text, so
 * reading and rewriting the file loses no user.
 */
#include "data/user_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/text_lines.h"
#include "platform/os/crypt.h"
#include "platform/os/services.h"
#include "platform/os/textfile.h"

UserRecord UserTable[kMaxUsers];
int userCount = 0;
UserRecord LoggedInUser;

namespace {

// The file holds password values; only its owner reads it.
constexpr unsigned kOwnerOnly = 0600;
constexpr std::size_t kUserListPieceBytes = 256;

// Empty until SetStartDirectory runs. That has to happen before the program changes its current
// directory, or the user list would be looked for in the wrong place.
std::string startDirectory;

// The mark at the front of a stored value is all that tells a hash from the old reversible form.
bool IsHashValue(const char* stored) {
  return std::strncmp(stored, kPasswordHashMark, std::strlen(kPasswordHashMark)) == 0;
}

// Collects whitespace-separated words across the pieces of a file, each
// whole however long it is.
class WordReader {
 public:
  explicit WordReader(TextFile& file) : file_(file) {}

  // False at the end of the file.
  bool next(std::string& out) {
    // A word can run over the end of a piece: refill brings the next one and the characters go on
    // collecting in `out`. The last word of a file without a final line end still counts, since
    // the end of the file returns true while `out` holds something.
    out.clear();
    for (;;) {
      if (pos_ == len_ && !refill()) break;
      char c = piece_[pos_++];
      bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
      if (space) {
        if (!out.empty()) break;
        continue;
      }
      out.push_back(c);
    }
    return !out.empty();
  }

 private:
  bool refill() {
    pos_ = 0;
    if (!file_.gets(piece_, sizeof piece_)) {
      len_ = 0;
      return false;
    }
    len_ = std::strlen(piece_);
    return len_ > 0;
  }
  TextFile& file_;
  char piece_[kUserListPieceBytes];
  std::size_t pos_ = 0, len_ = 0;
};

// Copies a word into a field; false when it does not fit. A longer value was
// not written by this program, and a cut name, password value or directory
// would be a different one.
bool TakeField(const std::string& word, char* field, std::size_t size) {
  // A word of exactly `size` characters is refused too, because the terminator needs a byte.
  if (word.size() >= size) return false;
  std::memcpy(field, word.c_str(), word.size() + 1);
  return true;
}

// The lines of user.lst the table could not take (a field too long, an
// incomplete last line, users past kMaxUsers), kept as read so that every
// rewrite writes them back.
std::string carriedLines;

// Compares every byte, so the time taken tells nothing about a guess.
bool SameBytes(const char* a, const char* b, std::size_t n) {
  unsigned char diff = 0;
  for (std::size_t i = 0; i < n; ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// These are the same six characters that WordReader splits on, and the two sets must stay alike. A
// name such as "Ann Lee" would be written as two words and push each later word of the file into
// the wrong field.
bool HasBlank(const char* text) {
  for (; *text; ++text)
    if (std::strchr(" \t\r\n\v\f", *text)) return true;
  return false;
}

// The comparison is exact, so "Ann" and "ann" are two users.
bool NameListed(const char* name) {
  for (int i = 0; i < userCount; ++i)
    if (std::strcmp(UserTable[i].name, name) == 0) return true;
  return false;
}

}  // namespace

void SetStartDirectory() { startDirectory = OsCurrentDir(); }

// A name that begins with "/" is taken as a full path and left alone.
std::string StartDirectoryPath(const char* name) {
  if (startDirectory.empty() || name[0] == '/') return name;
  return startDirectory + "/" + name;
}

bool LoadUserTable() {
  if (startDirectory.empty()) SetStartDirectory();
  return ReadUserList(StartDirectoryPath(kUserListFileName).c_str());
}

bool UserListReadable() {
  return TextFile(StartDirectoryPath(kUserListFileName).c_str(), TextFile::Read).isOpen();
}

// The table is emptied before the file is opened, so a failed open leaves no users, not the
// earlier ones. Records are counted off in threes by word, and line ends mean no more than blanks
// do.
bool ReadUserList(const char* fileName) {
  userCount = 0;
  carriedLines.clear();
  TextFile in(fileName, TextFile::Read);
  if (!in) return false;
  WordReader words(in);
  UserRecord record;
  std::string word[3];
  for (;;) {
    int got = 0;
    while (got < 3 && words.next(word[got])) ++got;
    if (got < 3) {
      // An incomplete last line makes no record, but stays in the file.
      for (int k = 0; k < got; ++k) carriedLines.append(k ? " " : "").append(word[k]);
      if (got > 0) carriedLines.push_back('\n');
      break;
    }
    // A refused field may leave `record` half filled. That does no harm: it is stored after all
    // three fields were taken, and each of them overwrites what was there.
    if (userCount < kMaxUsers && TakeField(word[0], record.name, sizeof record.name) &&
        TakeField(word[1], record.password, sizeof record.password) &&
        TakeField(word[2], record.directory, sizeof record.directory)) {
      UserTable[userCount++] = record;
    } else {
      carriedLines.append(word[0]).append(" ").append(word[1]).append(" ").append(word[2]).push_back('\n');
    }
  }
  std::memset(&record, 0, sizeof record);
  for (std::string& w : word) std::fill(w.begin(), w.end(), '\0');
  return true;
}

bool WriteUserList(const char* fileName) {
  TextFileRewrite out(fileName, kOwnerOnly);
  if (!out) return false;
  for (int i = 0; i < userCount; ++i) {
    const UserRecord& r = UserTable[i];
    // A record without a name would leave two words on its line and shift the grouping of those
    // after it.
    if (r.name[0] != '\0') out.printf("%s %s %s\n", r.name, r.password, r.directory);
  }
  // The carried text goes last because it may end in an incomplete record. Ahead of the table, its
  // one or two words would be joined with the next user's.
  out.puts(carriedLines.c_str());
  return out.commit();
}

bool SaveUserTable() { return WriteUserList(StartDirectoryPath(kUserListFileName).c_str()); }

// Even positions take the character there plus one; odd positions i take the character at n - i
// minus one. "abcd" becomes "bcda": a+1, d-1, c+1, b-1. For odd i below n, n - i lies between 1
// and n - 1, so the terminator is not picked up.
void EncodeLegacyPassword(const char* password, char* out, std::size_t size) {
  const std::size_t n = std::strlen(password);
  std::size_t i = 0;
  for (; i < n && i + 1 < size; ++i) {
    const unsigned char c = (i % 2 == 0) ? static_cast<unsigned char>(password[i]) + 1
                                         : static_cast<unsigned char>(password[n - i]) - 1;
    out[i] = static_cast<char>(c);
  }
  if (size > 0) out[i] = '\0';
}

bool PasswordMatches(const char* stored, const char* password) {
  // A hash is only ever checked as a hash: the old form can be reversed, so
  // accepting it here would let anyone who reads user.lst compute a password.
  if (IsHashValue(stored)) return CheckPasswordHash(password, stored);
  const std::size_t n = std::strlen(password);
  // The old form is as long as the password, so unequal lengths cannot match. Equal lengths also
  // keep SameBytes inside both texts, and the size limit keeps the encoding from being cut.
  if (n != std::strlen(stored) || n >= kPasswordValueBytes) return false;
  char encoded[kPasswordValueBytes];
  EncodeLegacyPassword(password, encoded, sizeof encoded);
  const bool same = SameBytes(encoded, stored, n);
  std::memset(encoded, 0, sizeof encoded);
  return same;
}

// The search goes on after a wrong password, so of several records with one name the first that
// fits is returned. An unknown name and a wrong password both give -1. The index holds until the
// list is read again.
int VerifyUser(const char* name, const char* password) {
  if (!name || !password || name[0] == '\0') return -1;
  for (int i = 0; i < userCount; ++i)
    if (std::strcmp(UserTable[i].name, name) == 0 &&
        PasswordMatches(UserTable[i].password, password))
      return i;
  return -1;
}

void SetLoggedInUser(int index) {
  // This is a copy: later changes to the table do not reach it by themselves, and an index out of
  // range leaves the previous user in place.
  if (index >= 0 && index < userCount) LoggedInUser = UserTable[index];
}

// Call this after VerifyUser has accepted `password` for the record. Nothing here compares it with
// the old value, so a different text would become the new password. True means that the record in
// memory now holds the hash.
bool UpgradeLegacyPassword(int index, const char* password) {
  if (index < 0 || index >= userCount || IsHashValue(UserTable[index].password)) return false;
  const std::string hash = HashPassword(password);
  // A hash cut to fit would not match again, and an empty one would leave its line in the file a
  // word short.
  if (hash.empty() || hash.size() >= kPasswordValueBytes) return false;
  CopyText(UserTable[index].password, kPasswordValueBytes, hash.c_str());
  if (std::strcmp(LoggedInUser.name, UserTable[index].name) == 0)
    CopyText(LoggedInUser.password, kPasswordValueBytes, hash.c_str());
  SaveUserTable();
  return true;
}

// The first failed test decides the message. An empty password passes, since it is the hash that
// gets stored; an empty name or directory would be missing as a word in the file.
AddUserError CheckNewUser(const char* name, const char* password, const char* again,
                          const char* directory) {
  if (userCount >= kMaxUsers) return AddUserError::TableFull;
  if (name[0] == '\0') return AddUserError::EmptyName;
  if (directory[0] == '\0') return AddUserError::EmptyDirectory;
  for (const char* field : {name, password, again, directory})
    if (std::strlen(field) > kUserFieldMaxChars) return AddUserError::FieldTooLong;
  for (const char* field : {name, password, again, directory})
    if (HasBlank(field)) return AddUserError::BlankInField;
  if (NameListed(name)) return AddUserError::NameExists;
  if (std::strcmp(password, again) != 0) return AddUserError::PasswordsDiffer;
  return AddUserError::None;
}

const char* AddUserErrorCaption(AddUserError error) {
  return error == AddUserError::PasswordsDiffer ? "Password Error" : "Add User";
}

const char* AddUserErrorText(AddUserError error) {
  switch (error) {
    case AddUserError::None: return "";
    case AddUserError::TableFull: return "The user list is full.";
    case AddUserError::EmptyName: return "Please enter a user name.";
    case AddUserError::EmptyDirectory: return "Please enter a directory.";
    // The number is written out here, so a change of kUserFieldMaxChars needs one in this text.
    case AddUserError::FieldTooLong: return "A field holds more than 29 characters.";
    case AddUserError::BlankInField: return "Fields cannot contain blanks.";
    case AddUserError::NameExists: return "This user name is already listed.";
    case AddUserError::PasswordsDiffer: return "Passwords do not match.";
  }
  return "";
}

// Changes the table alone; SaveUserTable puts it in the file. The fields are not tested again, and
// CopyText would cut long ones, so CheckNewUser has to come first.
bool AppendUser(const char* name, const char* password, const char* directory) {
  if (userCount >= kMaxUsers) return false;
  const std::string hash = HashPassword(password);
  if (hash.empty() || hash.size() >= kPasswordValueBytes) return false;
  UserRecord& r = UserTable[userCount];
  CopyText(r.name, sizeof r.name, name);
  CopyText(r.password, sizeof r.password, hash.c_str());
  CopyText(r.directory, sizeof r.directory, directory);
  // Counted once all fields are filled, so a refused hash leaves the table as it was.
  ++userCount;
  return true;
}
