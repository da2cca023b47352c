// The words of the dialogs a user meets when saving an article, viewing its
// header and changing the settings: each dialog's caption and the texts of
// its controls, top to bottom as the template lists them.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(DialogTexts, CaptionsLabelsAndButtonsReadAsTheUserIsToldThem) {
  const struct {
    ULONG id;
    const char* caption;
    Texts texts;  // the controls' texts that are not empty, in template order
  } cases[] = {
      {DLG_FILE_EXISTS, "File Exists", {"File Exists, Append Or OverWrite?", "Append", "Overwrite", "Cancel"}},
      {DLG_HEADER_VIEW, "Current Article Header", {}},
      {DLG_SETTINGS, "Settings", {}},
      {DLG_SETTINGS_NETWORK,
       "Page 1",
       {"News Server:", "Mail Server:", "E-Mail Address:", "Real Name:", "Organization:", "Authentication",
        "Login Name:", "Password:", "Use Authentication"}},
      {DLG_SETTINGS_USER, "Page 2", {"Signature"}},
      {DLG_SETTINGS_PREFERENCES,
       "Page 3",
       {"Article Sort Method", "Ascending", "Descending", "Threaded", "Threads", "UUDecode Settings", "Directory",
        "Empty: the folder \"decoded\" in your directory.", "Beep When File Completed", "Offline Settings",
        "OverWrite Offline Message File."}},
      {DLG_SETTINGS_VIEWERS, "Page 4", {"Misc", "Web Browser", "Parameters"}},
  };
  RegisterProgramResources();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const DialogTemplate* dialog = PmFindDialog(c.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->title, c.caption);
    Texts texts;
    for (const auto& control : dialog->controls)
      if (control.text && control.text[0]) texts.push_back(control.text);
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
