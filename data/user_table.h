// The users of the installation: user.lst in the start directory, the login
// check and the logged-in user. Main thread only.
#pragma once
#include <cstddef>
#include <string>

constexpr int kMaxUsers = 50;
// User names and directories: 29 characters and a terminator.
constexpr std::size_t kUserFieldBytes = 30;
constexpr std::size_t kUserFieldMaxChars = kUserFieldBytes - 1;
// A stored password value; wide enough for a salted yescrypt hash.
constexpr std::size_t kPasswordValueBytes = 128;

inline constexpr const char* kUserListFileName = "user.lst";
// Values beginning with this are one-way hashes; anything else is the
// reversible form that earlier versions wrote.
inline constexpr const char* kPasswordHashMark = "$y$";

struct UserRecord {
  char name[kUserFieldBytes];
  char password[kPasswordValueBytes];  // the stored form, never the password
  char directory[kUserFieldBytes];     // absolute or relative to the start directory
};

extern UserRecord UserTable[kMaxUsers];
extern int userCount;
// The user who logged in last; empty until a login succeeds.
extern UserRecord LoggedInUser;

// Remembers the current directory as the start directory, where user.lst and
// relative user directories lie. LoadUserTable does this itself.
void SetStartDirectory();
// `name` taken in the start directory (unchanged when it is absolute or no
// start directory is known yet).
std::string StartDirectoryPath(const char* name);

// Loads user.lst from the start directory (the current directory when this
// is first called). False when there is no user list: nobody logs in.
bool LoadUserTable();
// Whether user.lst in the start directory can be opened for reading.
bool UserListReadable();
// Reads a user list file into the table (words three at a time). False when
// the file cannot be opened; the table is then empty. Triples the table
// cannot take (a field too long, past kMaxUsers) and an incomplete last
// line are kept as read and written back by every WriteUserList.
bool ReadUserList(const char* fileName);
// Writes every record with a name to `fileName` anew (owner-only access).
bool WriteUserList(const char* fileName);
// WriteUserList to user.lst in the start directory.
bool SaveUserTable();

// The index of the first record whose name equals `name` exactly and whose
// password value matches `password`; -1 when there is none. An empty name
// matches nothing.
int VerifyUser(const char* name, const char* password);
// Copies record `index` into LoggedInUser.
void SetLoggedInUser(int index);
// After a successful login with a value in the reversible form: the value
// becomes a hash of `password` and user.lst is written again. Nothing happens
// for a value that is already a hash. True when the table changed.
bool UpgradeLegacyPassword(int index, const char* password);

// The reversible form of earlier versions: `out` receives as many characters
// as `password` has, plus a terminator (size must allow that).
void EncodeLegacyPassword(const char* password, char* out, std::size_t size);
// Whether `password` matches the stored value `stored` (hash or old form).
bool PasswordMatches(const char* stored, const char* password);

// Why a new user cannot be added.
enum class AddUserError {
  None,
  TableFull,
  EmptyName,
  EmptyDirectory,
  FieldTooLong,
  BlankInField,
  NameExists,
  PasswordsDiffer,
};
// Checks the fields of the Add User dialog against the table.
AddUserError CheckNewUser(const char* name, const char* password, const char* again,
                          const char* directory);
// The message box caption and text for `error`.
const char* AddUserErrorCaption(AddUserError error);
const char* AddUserErrorText(AddUserError error);
// Appends a record with a fresh hash of `password`. False when the table is
// full or no hash could be made.
bool AppendUser(const char* name, const char* password, const char* directory);
