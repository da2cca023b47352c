// The menu bar, the pop-up menus and the accelerator table: ids, texts and
// keys as the user meets them.
#include "platform/pm/resource.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const MenuTemplate* FindMenu(ULONG id) {
  for (const auto& m : ProgramResources().menus)
    if (m.id == id) return &m;
  return nullptr;
}

const AccelTable& MainAccelTable() {
  for (const auto& t : ProgramResources().accelTables)
    if (t.id == ACCEL_MAIN) return t;
  ADD_FAILURE() << "no accelerator table " << ACCEL_MAIN;
  static const AccelTable kNone{};
  return kNone;
}

bool IsSeparator(const MenuItemTemplate& item) { return item.style & MIS_SEPARATOR; }

template <typename Fn>
void ForEachItem(const std::vector<MenuItemTemplate>& items, Fn fn) {
  for (const auto& item : items) {
    fn(item);
    ForEachItem(item.items, fn);
  }
}

// The ids the command header defines, read from the header itself so that a
// menu item with an id of its own making is caught.
std::set<ULONG> DeclaredCommandIds() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/resources/command_ids.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::regex decl(R"(constexpr\s+ULONG\s+(?:CMD|MID)_\w+\s*=\s*(\d+)\s*;)");
  std::set<ULONG> ids;
  for (std::sregex_iterator it(s.begin(), s.end(), decl), end; it != end; ++it)
    ids.insert(static_cast<ULONG>(std::stoul((*it)[1])));
  return ids;
}

const ULONG kAllMenus[] = {MENU_MAIN, MENU_POPUP_KILL_LIST, MENU_POPUP_ALL_GROUPS,
                           MENU_POPUP_ARTICLE_LIST, MENU_POPUP_SUBSCRIBED,
                           MENU_POPUP_DECODE_QUEUE};

TEST(Menus, EveryItemIdIsUniqueInItsMenuAndADeclaredCommand) {
  const std::set<ULONG> declared = DeclaredCommandIds();
  ASSERT_GT(declared.size(), 50u) << "could not read the command header";
  for (ULONG menuId : kAllMenus) {
    SCOPED_TRACE("menu " + std::to_string(menuId));
    const MenuTemplate* menu = FindMenu(menuId);
    ASSERT_NE(menu, nullptr);
    std::set<ULONG> seen;
    ForEachItem(menu->items, [&](const MenuItemTemplate& item) {
      if (IsSeparator(item)) return;
      EXPECT_TRUE(seen.insert(item.id).second) << "id " << item.id << " twice";
      EXPECT_TRUE(declared.count(item.id)) << "id " << item.id << " (" << item.text << ")";
      EXPECT_EQ(item.style & MIS_SUBMENU ? 1 : 0, item.items.empty() ? 0 : 1) << item.text;
    });
  }
}

// Each item's mnemonic is one letter after a single tilde. (Two items of the
// Message and Newsgroups menus share a letter - ~Save and ~Search For, S~ubscribe
// and ~Unsubscribe; the key then moves between them, as menus do.)
TEST(Menus, MnemonicsAreOneLetterAfterOneTilde) {
  for (ULONG menuId : kAllMenus) {
    SCOPED_TRACE("menu " + std::to_string(menuId));
    ASSERT_NE(FindMenu(menuId), nullptr);
    ForEachItem(FindMenu(menuId)->items, [](const MenuItemTemplate& item) {
      if (IsSeparator(item)) return;
      const std::string text = item.text;
      const auto tilde = text.find('~');
      if (tilde == std::string::npos) return;
      EXPECT_EQ(text.find('~', tilde + 1), std::string::npos) << text;
      ASSERT_LT(tilde + 1, text.size()) << text;
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[tilde + 1]))) << text;
    });
  }
}

// Texts the user reads, letter for letter; the blanks align the key hints.
TEST(Menus, ItemTextsAreExact) {
  struct Case {
    ULONG menu;
    ULONG id;
    const char* text;
  };
  const Case cases[] = {
      {MENU_MAIN, 4001, "~Message"},
      {MENU_MAIN, 1030, "~Post    Alt-P"},
      {MENU_MAIN, 1031, "~Reply    Alt-R"},
      {MENU_MAIN, 1008, "Author To ~KillFile   Alt-K"},
      {MENU_MAIN, 1003, "Prin~t HardCopy   Alt-H"},
      {MENU_MAIN, 1007, "~Add Selected Article to Queue   Ctrl-D"},
      {MENU_MAIN, 2210, "Download Offline Headers Now"},
      {MENU_MAIN, 1004, "E~xit TideWell Alt-X"},
      {MENU_MAIN, 1051, "~Find Group     Ctrl-F"},
      {MENU_MAIN, 1053, "~Unsubscribe Selected  Ctrl-U"},
      {MENU_MAIN, 1013, "~Connect to Server     Ctrl-C"},
      {MENU_MAIN, 1023, "~About"},
      {MENU_POPUP_KILL_LIST, 1008, "Add To List"},
      {MENU_POPUP_ALL_GROUPS, 1061, "~Refresh List "},
      {MENU_POPUP_ARTICLE_LIST, 1059, "Make All As Unread"},
      {MENU_POPUP_SUBSCRIBED, 3006, "Open"},
      {MENU_POPUP_DECODE_QUEUE, 3007, "Delete Item"},
  };
  for (const Case& c : cases) {
    const MenuTemplate* menu = FindMenu(c.menu);
    ASSERT_NE(menu, nullptr) << c.menu;
    const char* found = nullptr;
    ForEachItem(menu->items, [&](const MenuItemTemplate& item) {
      if (!IsSeparator(item) && item.id == c.id) found = item.text;
    });
    ASSERT_NE(found, nullptr) << "menu " << c.menu << " has no item " << c.id;
    EXPECT_STREQ(found, c.text) << "menu " << c.menu << " item " << c.id;
  }
}

// The compose window's menu bar, item by item in order (0: a separator).
TEST(Menus, ComposeMenuBarListsItsItemsInOrder) {
  RegisterProgramResources();
  const MenuTemplate* menu = PmFindMenu(2136);
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, std::vector<std::pair<ULONG, std::string>>>> bar;
  for (const MenuItemTemplate& sub : menu->items) {
    bar.push_back({sub.text, {}});
    for (const MenuItemTemplate& item : sub.items)
      bar.back().second.emplace_back(IsSeparator(item) ? 0 : item.id, IsSeparator(item) ? "" : item.text);
  }
  using Items = std::vector<std::pair<ULONG, std::string>>;
  EXPECT_EQ(bar, (std::vector<std::pair<std::string, Items>>{
                     {"~File",
                      {{2112, "~Send"}, {2113, "~Import Txt File"}, {2114, "~Attach Binary File"}, {0, ""},
                       {2115, "~Abort Message"}}},
                     {"~Edit",
                      {{2117, "~Undo"}, {0, ""}, {2118, "C~lear"}, {2119, "~Copy"}, {2134, "C~ut"},
                       {2135, "~Paste"}}},
                     {"~Help", {{2138, "General Help"}}},
                 }));
}

// The order of a pop-up is the order the user scans it in.
TEST(Menus, PopupsListTheirCommandsInOrder) {
  const std::map<ULONG, std::vector<ULONG>> expected = {
      {MENU_POPUP_KILL_LIST, {911, 1008}},
      {MENU_POPUP_ALL_GROUPS, {1051, 1062, 1061}},
      {MENU_POPUP_ARTICLE_LIST, {1064, 0, 1055, 1056, 1058, 1059, 0, 2208, 0, 1007, 1030}},
      {MENU_POPUP_SUBSCRIBED, {3006, 1053, 1060}},
      {MENU_POPUP_DECODE_QUEUE, {3008, 3009, 3007}},
  };
  for (const auto& [menuId, ids] : expected) {
    const MenuTemplate* menu = FindMenu(menuId);
    ASSERT_NE(menu, nullptr) << menuId;
    std::vector<ULONG> got;
    for (const auto& item : menu->items) got.push_back(IsSeparator(item) ? 0 : item.id);
    EXPECT_EQ(got, ids) << "menu " << menuId;
  }
}

using Key = std::tuple<USHORT, USHORT, USHORT>;  // flags, key, command

TEST(Accelerators, TableHoldsTheEighteenKeysAltUAndTheReadingKeys) {
  constexpr USHORT alt = AF_CHAR | AF_ALT, ctrl = AF_CHAR | AF_CONTROL, plain = AF_CHAR;
  const std::set<Key> expected = {
      {alt, 'x', 1004},  {ctrl, 'u', 1053}, {ctrl, 'f', 1051},  {ctrl, 's', 1064},
      {ctrl, 'd', 1007}, {plain, 'd', 2208}, {ctrl, 'c', 1013}, {alt, 'd', 1006},
      {alt, 'a', 1056},  {alt, 'p', 1030},  {alt, 'r', 1031},   {alt, 'k', 1008},
      {plain, '.', 1009}, {plain, ',', 1014}, {alt, 's', 1002}, {alt, 'h', 1003},
      {ctrl, 'h', 1015}, {ctrl, 'a', 1059}, {alt, 'u', 1062},
      // n: the next unread article, p: the one before, Space: page or next.
      {plain, 'n', 1070}, {plain, 'p', 1071}, {AF_VIRTUALKEY, VK_SPACE, 1072},
  };
  const AccelTable& table = MainAccelTable();
  EXPECT_EQ(table.entries.size(), 22u);
  std::set<Key> got;
  std::set<std::pair<USHORT, USHORT>> keys;
  for (const auto& e : table.entries) {
    got.insert({e.flags, e.key, e.command});
    EXPECT_TRUE(keys.insert({e.flags, e.key}).second) << "key " << char(e.key) << " bound twice";
  }
  EXPECT_EQ(got, expected);
}

// A key named at the end of a menu text ("Alt-P", "Ctrl-H") must be bound to
// that item's command, or the hint promises a key that does something else.
TEST(Accelerators, KeyHintsInMenusMatchTheTable) {
  std::map<std::pair<USHORT, USHORT>, USHORT> bound;
  for (const auto& e : MainAccelTable().entries) bound[{e.flags, e.key}] = e.command;
  const std::regex hint(R"((Alt|Ctrl)-([A-Z])$)");
  int hints = 0;
  for (ULONG menuId : kAllMenus) {
    ASSERT_NE(FindMenu(menuId), nullptr);
    ForEachItem(FindMenu(menuId)->items, [&](const MenuItemTemplate& item) {
      std::cmatch m;
      if (IsSeparator(item) || !std::regex_search(item.text, m, hint)) return;
      ++hints;
      const USHORT flags = AF_CHAR | (m[1] == "Alt" ? AF_ALT : AF_CONTROL);
      const USHORT key = static_cast<USHORT>(std::tolower(static_cast<unsigned char>(m[2].str()[0])));
      const auto it = bound.find({flags, key});
      ASSERT_NE(it, bound.end()) << "\"" << item.text << "\" names an unbound key";
      EXPECT_EQ(it->second, item.id) << "\"" << item.text << "\"";
    });
  }
  EXPECT_GT(hints, 15);
}

}  // namespace
