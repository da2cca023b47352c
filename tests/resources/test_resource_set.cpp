// The gathered resource set: the title string, the About dialog, and the
// references between dialogs and bitmaps.
#include "platform/pm/pm.h"
#include "resources/about_ids.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const DialogTemplate* FindDialog(ULONG id) {
  for (const auto& d : ProgramResources().dialogs)
    if (d.id == id) return &d;
  return nullptr;
}

bool HasBitmap(ULONG id) {
  for (const auto& b : ProgramResources().bitmaps)
    if (b.id == id) return true;
  return false;
}

TEST(ResourceSet, TitleStringFitsTheTitleBuffer) {
  const StringResource* title = nullptr;
  for (const auto& s : ProgramResources().strings)
    if (s.id == STR_TITLE) title = &s;
  ASSERT_NE(title, nullptr);
  // The buffer is 32 bytes; what the user sees is the text cut to 31.
  EXPECT_STREQ(title->text, "TideWell v0.99b5- Final Beta - ");
  EXPECT_LE(std::strlen(title->text), 31u);
}

TEST(ResourceSet, AboutDialogShowsTheIconsTheLineAndOk) {
  const DialogTemplate* about = FindDialog(DLG_ABOUT);
  ASSERT_NE(about, nullptr);
  EXPECT_STREQ(about->title, "About");
  std::string icons, texts;
  const DialogControl* ok = nullptr;
  for (const auto& c : about->controls) {
    if ((c.style & 0xf) == SS_ICON && std::strcmp(c.className, WC_STATIC) == 0) icons += c.text;
    else if (std::strcmp(c.className, WC_STATIC) == 0) texts += c.text;
    if (c.id == DID_ABOUT_OK) ok = &c;
  }
  EXPECT_EQ(icons, "#120#100#121");
  EXPECT_EQ(texts, "TideWell V1.0 - Dec 1996");
  ASSERT_NE(ok, nullptr);
  EXPECT_STREQ(ok->className, WC_BUTTON);
  EXPECT_STREQ(ok->text, "Ok");
  EXPECT_TRUE(ok->style & BS_DEFAULT) << "Enter should close it";
}

// Every control of every dialog in the set lies inside its dialog, and every
// "#n" a bitmap or icon control names is a bitmap of the set.
TEST(ResourceSet, DialogControlsFitAndTheirBitmapsExist) {
  ASSERT_FALSE(ProgramResources().dialogs.empty());
  for (const auto& d : ProgramResources().dialogs) {
    for (const auto& c : d.controls) {
      SCOPED_TRACE("dialog " + std::to_string(d.id) + " control \"" + (c.text ? c.text : "") + "\"");
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.cx, d.cx);
      EXPECT_LE(c.y + c.cy, d.cy);
      const bool picture = (std::strcmp(c.className, WC_STATIC) == 0 &&
                            ((c.style & 0xf) == SS_ICON || (c.style & 0xf) == SS_BITMAP)) ||
                           (std::strcmp(c.className, WC_BUTTON) == 0 && (c.style & BS_BITMAP));
      if (picture) {
        ASSERT_TRUE(c.text && c.text[0] == '#');
        EXPECT_TRUE(HasBitmap(static_cast<ULONG>(std::stoul(c.text + 1))));
      }
    }
  }
}

}  // namespace
