// The words of the dialogs a user meets when saving an article, viewing its
// header and changing the settings: each dialog's caption and the texts of
// its controls, top to bottom as the template lists them.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The compose window "Message": each control by its id with its kind and
// text, the one-line fields with their labels, and the five bitmap buttons
// from left to right.
TEST(DialogTexts, ComposeWindowControlsCarryTheirIdsAndBitmaps) {
  RegisterProgramResources();
  const DialogTemplate* dialog = PmFindDialog(2100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->title, "Message");
  auto control = [dialog](ULONG id) -> const DialogControl* {
    for (const DialogControl& c : dialog->controls)
      if (c.id == id) return &c;
    return nullptr;
  };
  const struct {
    ULONG id;
    const char* className;
    const char* text;
  } cases[] = {
      {2099, WC_ENTRYFIELD, ""}, {2106, WC_ENTRYFIELD, ""}, {2108, WC_ENTRYFIELD, ""},
      {2102, WC_ENTRYFIELD, ""}, {2109, WC_MLE, ""},       {2091, WC_BUTTON, "Post"},
      {2092, WC_BUTTON, "Mail"}, {2139, WC_BUTTON, "World"}, {2140, WC_BUTTON, "Local"},
      {2103, WC_BUTTON, "Send"}, {2104, WC_BUTTON, "Cancel"}, {2110, WC_BUTTON, "Help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const DialogControl* found = control(c.id);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->className, c.className);
    EXPECT_STREQ(found->text, c.text);
  }
  EXPECT_TRUE(control(2109)->style & MLS_WORDWRAP);
  EXPECT_TRUE(control(2109)->style & MLS_VSCROLL);
  EXPECT_TRUE(control(2109)->style & MLS_BORDER);
  EXPECT_TRUE(control(2091)->style & BS_AUTOCHECKBOX);
  EXPECT_TRUE(control(2139)->style & BS_AUTORADIOBUTTON);
  // Each field's label stands level with it, to its left.
  const std::pair<ULONG, const char*> labels[] = {
      {2099, "From:"}, {2106, "Subject:"}, {2108, "Newsgroups:"}, {2102, "Email To:"}};
  for (const auto& [id, label] : labels) {
    const DialogControl* field = control(id);
    std::string beside;
    for (const DialogControl& c : dialog->controls)
      if (std::string(c.className) == WC_STATIC && c.y == field->y && c.x < field->x) beside = c.text;
    EXPECT_EQ(beside, label) << id;
  }
  Texts notes;
  for (const DialogControl& c : dialog->controls)
    if (std::string(c.className) == WC_STATIC && c.y < control(2102)->y && c.y > control(2109)->y)
      notes.push_back(c.text);
  EXPECT_EQ(notes, Texts{"(Use only if you wish to send private mail)"});
  std::vector<const DialogControl*> bitmapButtons;
  for (const DialogControl& c : dialog->controls)
    if (c.style & BS_BITMAP) bitmapButtons.push_back(&c);
  std::sort(bitmapButtons.begin(), bitmapButtons.end(),
            [](const DialogControl* a, const DialogControl* b) { return a->x < b->x; });
  std::vector<std::pair<ULONG, std::string>> shown;
  for (const DialogControl* c : bitmapButtons) shown.emplace_back(c->id, c->text);
  EXPECT_EQ(shown, (std::vector<std::pair<ULONG, std::string>>{
                       {2097, "#131"}, {2094, "#124"}, {2096, "#123"}, {2095, "#126"}, {2093, "#132"}}));
}

}  // namespace
