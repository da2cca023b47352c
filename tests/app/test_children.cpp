// MainWindow's children as the start-up creates them: their stacking (each
// later one above the earlier ones, which decides what shows where two
// share a place), their first texts and the fonts of the lists and the hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "main_window_fixture.h"
#include "resources/command_ids.h"

namespace {

class ChildrenTest : public twtest::MainWindowTest {};

// Window ids from the bottom of the stack to its top: the creation order.
const std::vector<ULONG> kCreationOrder = {
    2,    3000, 3004, 3001, 3005, 3002, 3003, 150, 151, 152,  // hint, tabs, message title, view
    175,  202,  177,  157,  205,  153,  154,  156, 158, 155,  // decode pieces, status, lists
    160,  171,  133,  134,  172,  173,  174,  169, 170, 168,  // toolbar
    161,  162,  163,  203,  164,  167,                        // toolbar
    176,  178,  179,  159,                                    // decode buttons and queue
};

TEST_F(ChildrenTest, LaterChildrenLieAboveEarlierOnes) {
  std::vector<ULONG> bottomUp;
  for (HWND h = WinQueryWindow(client_, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
    bottomUp.push_back(WinQueryWindowUShort(h, QWS_ID));
  EXPECT_EQ(bottomUp, kCreationOrder);
  // The layout of a resize and the panel switches move windows without
  // restacking them.
  SizeClient(800, 600);
  Command(CMD_TOGGLE_LOWER_PANE);
  Command(CMD_TOGGLE_ARTICLE_PANEL);
  std::vector<ULONG> afterLayout;
  for (HWND h = WinQueryWindow(client_, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
    afterLayout.push_back(WinQueryWindowUShort(h, QWS_ID));
  EXPECT_EQ(afterLayout, kCreationOrder);
}

std::string Font(HWND hwnd) {
  char font[64] = {};
  ULONG found = 0;
  if (!WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font, font, 0)) return "";
  return font;
}

TEST_F(ChildrenTest, FirstTextsAndFonts) {
  const struct {
    HWND* window;
    const char* text;
  } texts[] = {
      {&ZoomTabs[kZoomPaneAllGroups], "All Newsgroups"},
      {&ZoomTabs[kZoomPaneKillList], "Kill File"},
      {&ZoomTabs[kZoomPaneArticleView], "Current Article"},
      {&ZoomTabs[kZoomPaneSubscribed], "Subscribed Groups"},
      {&ZoomTabs[kZoomPaneDecodeQueue], "UUDecode List"},
      {&ZoomTabs[kZoomPaneArticleList], "Article List"},
      {&MessagePanelTitle, "Current Message"},
      {&ArticlePanelTitle, "Article List"},
      {&GroupsPanelTitle, "Subscribed Newsgroups"},
      {&DecodeLabel, "Article "},
      {&DecodeStatusLine, ""},
      {&StatusLine, ""},
      {&HintLabel, ""},
      {&RemoveFileButton, "Remove File"},
      {&PauseButton, "Pause"},
      {&AbortAllButton, "Abort All"},
  };
  for (const auto& t : texts)
    EXPECT_EQ(Text(*t.window), t.text) << "window " << WinQueryWindowUShort(*t.window, QWS_ID);

  const struct {
    HWND* window;
    const char* font;
  } fonts[] = {
      {&AllGroupsListBox, "11.System VIO"}, {&ArticleListBox, "11.System VIO"},
      {&SubscribedListBox, "11.System VIO"}, {&DecodeQueueListBox, "11.System VIO"},
      {&HintLabel, "12.System VIO"},
  };
  for (const auto& f : fonts)
    EXPECT_EQ(Font(*f.window), f.font) << "window " << WinQueryWindowUShort(*f.window, QWS_ID);
}

}  // namespace
