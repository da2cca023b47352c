// Registering the program's resources makes them reachable through the
// window system's look-ups, the sets kept beside their dialogs included.
#include "platform/pm/pm.h"
#include "resources/login_ids.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Registration, EverySetIsFoundByIdAfterRegistering) {
  RegisterProgramResources();

  char title[32] = "unchanged";
  const LONG length = WinLoadString(0, 0, STR_TITLE, sizeof title, title);
  EXPECT_EQ(std::string(title), "TideWell v0.99b5- Final Beta - ");
  EXPECT_EQ(length, 31);

  for (ULONG id : {MENU_MAIN, MENU_POPUP_KILL_LIST, MENU_POPUP_ALL_GROUPS,
                   MENU_POPUP_ARTICLE_LIST, MENU_POPUP_SUBSCRIBED, MENU_POPUP_DECODE_QUEUE})
    EXPECT_NE(PmFindMenu(id), nullptr) << "menu " << id;
  ASSERT_NE(PmFindAccelTable(ACCEL_MAIN), nullptr);
  EXPECT_EQ(PmFindAccelTable(ACCEL_MAIN)->entries.size(), 22u);
  EXPECT_NE(PmFindDialog(DLG_ABOUT), nullptr);
  EXPECT_NE(PmFindDialog(DLG_LOGIN), nullptr) << "the login dialog's own set";
}

}  // namespace
