// The settings notebook (dialog 2300) and the four dialogs it shows as its
// pages: Network, User, Preferences and Viewers.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/resource_ids.h"
#include "resources/settings_ids.h"

// Builds five dialog templates, the notebook frame and its four pages, into one static set on the
// first call to SettingsDialogResources. The notebook template contains just the empty notebook
// control; the pages are separate dialogs with ids of their own, which have to be loaded and
// inserted when the notebook is shown. LabelledEntry lays out the rows of the Network and Viewers
// pages.
const ResourceSet* SettingsDialogResources();

namespace {

constexpr ULONG kNotebookFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kGroupStyle = SS_GROUPBOX | WS_VISIBLE;
constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kHintStyle = SS_TEXT | DT_LEFT | DT_VCENTER | DT_WORDBREAK | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// A radio button gets no tab stop by itself; the first of a group adds WS_GROUP and WS_TABSTOP,
// and the arrow keys reach the rest.
constexpr ULONG kRadioStyle = BS_AUTORADIOBUTTON | WS_VISIBLE;

// Every page has this size; the notebook fits it under its tabs.
constexpr LONG kPageCx = 480, kPageCy = 330;

// The notebook is 20 wider and 50 higher than a page of 480 by 330, which leaves room for the tabs
// and borders. If the page size grows, the dialog and the control must grow with it.
DialogTemplate NotebookTemplate() {
  return {
      DLG_SETTINGS, "Settings", 500, 380, kNotebookFrame,
      {
          {WC_NOTEBOOK, DID_SETTINGS_NOTEBOOK, "", BKS_TABBEDDIALOG | BKS_MAJORTABTOP | WS_TABSTOP | WS_VISIBLE,
           0, 0, 500, 380},
      },
  };
}

// A label and its entry field on one row at height y.
void LabelledEntry(std::vector<DialogControl>& controls, const char* label, ULONG id, LONG y,
                   ULONG style = kEntryStyle) {
  // The label covers 24 to 154 and the field 160 to 456, inside a group box that ends at 472. The
  // label has id 0, as no code needs to address it.
  controls.push_back({WC_STATIC, 0, label, kLabelStyle, 24, y, 130, 22});
  controls.push_back({WC_ENTRYFIELD, id, "", style, 160, y, 296, 22});
}

// The rows go down in steps of 30, from 286 to 166, inside the upper box, which covers 160 to 326.
// A further row there would run into the Authentication box, whose top is at 152.
DialogTemplate NetworkTemplate() {
  std::vector<DialogControl> c{{WC_STATIC, 0, "", kGroupStyle, 8, 160, 464, 166}};
  LabelledEntry(c, "News Server:", DID_NETWORK_NEWS_SERVER, 286);
  LabelledEntry(c, "Mail Server:", DID_NETWORK_MAIL_SERVER, 256);
  LabelledEntry(c, "E-Mail Address:", DID_NETWORK_EMAIL_ADDRESS, 226);
  LabelledEntry(c, "Real Name:", DID_NETWORK_REAL_NAME, 196);
  LabelledEntry(c, "Organization:", DID_NETWORK_ORGANIZATION, 166);
  c.push_back({WC_STATIC, 0, "Authentication", kGroupStyle, 8, 8, 464, 144});
  LabelledEntry(c, "Login Name:", DID_NETWORK_LOGIN_NAME, 104);
  // Replaces the default style to mask the password; ES_UNREADABLE is added to kEntryStyle so that
  // the field otherwise looks and scrolls like its neighbours.
  LabelledEntry(c, "Password:", DID_NETWORK_PASSWORD, 74, kEntryStyle | ES_UNREADABLE);
  c.push_back({WC_BUTTON, DID_NETWORK_USE_AUTHENTICATION, "Use Authentication", kCheckStyle, 24, 28, 220, 24});
  // Frame flags of 0 leave the page without title bar and border, since it sits inside the
  // notebook.
  return {DLG_SETTINGS_NETWORK, "Page 1", kPageCx, kPageCy, 0, c};
}

// The signature uses a fixed-pitch font and no word wrap, so text aligned with blanks keeps its
// columns and lines break where the user breaks them.
DialogTemplate UserTemplate() {
  return {
      DLG_SETTINGS_USER, "Page 2", kPageCx, kPageCy, 0,
      {
          {WC_STATIC, 0, "", kGroupStyle, 8, 8, 464, 318},
          {WC_STATIC, 0, "Signature", kLabelStyle, 20, 292, 200, 22},
          {WC_MLE, DID_USER_SIGNATURE, "", MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | WS_TABSTOP | WS_VISIBLE, 20,
           20, 440, 268, "11.System VIO"},
      },
  };
}

// WS_GROUP on Ascending opens the group of the four sort methods, and WS_GROUP on the UUDecode box
// closes it. Without the second one the group would run on into the controls below.
DialogTemplate PreferencesTemplate() {
  return {
      DLG_SETTINGS_PREFERENCES, "Page 3", kPageCx, kPageCy, 0,
      {
          {WC_STATIC, 0, "Article Sort Method", kGroupStyle, 8, 248, 464, 78},
          {WC_BUTTON, DID_PREFERENCES_ASCENDING, "Ascending", kRadioStyle | WS_GROUP | WS_TABSTOP, 20, 266, 112,
           24},
          {WC_BUTTON, DID_PREFERENCES_DESCENDING, "Descending", kRadioStyle, 132, 266, 116, 24},
          {WC_BUTTON, DID_PREFERENCES_THREADED, "Threaded", kRadioStyle, 250, 266, 108, 24},
          {WC_BUTTON, DID_PREFERENCES_THREADS, "Threads", kRadioStyle, 360, 266, 104, 24},
          {WC_STATIC, 0, "UUDecode Settings", kGroupStyle | WS_GROUP, 8, 96, 464, 144},
          {WC_STATIC, 0, "Directory", kLabelStyle, 24, 186, 100, 22},
          {WC_ENTRYFIELD, DID_PREFERENCES_DIRECTORY, "", kEntryStyle, 130, 186, 326, 22},
          {WC_STATIC, DID_PREFERENCES_DIRECTORY_HINT, "Empty: the folder \"decoded\" in your directory.",
           kHintStyle, 130, 158, 326, 24},
          {WC_BUTTON, DID_PREFERENCES_BEEP, "Beep When File Completed", kCheckStyle, 24, 114, 300, 24},
          {WC_STATIC, 0, "Offline Settings", kGroupStyle, 8, 8, 464, 80},
          {WC_BUTTON, DID_PREFERENCES_OVERWRITE_OFFLINE, "OverWrite Offline Message File.", kCheckStyle, 24, 28,
           340, 24},
      },
  };
}

DialogTemplate ViewersTemplate() {
  std::vector<DialogControl> c{
      {WC_STATIC, 0, "", kGroupStyle, 8, 160, 464, 166},
      {WC_STATIC, 0, "Misc", kLabelStyle, 24, 286, 200, 22},
  };
  LabelledEntry(c, "Web Browser", DID_VIEWERS_WEB_BROWSER, 246);
  LabelledEntry(c, "Parameters", DID_VIEWERS_PARAMETERS, 206);
  return {DLG_SETTINGS_VIEWERS, "Page 4", kPageCx, kPageCy, 0, c};
}

}  // namespace

const ResourceSet* SettingsDialogResources() {
  static const ResourceSet set = [] {
    ResourceSet dialogsOnly;
    dialogsOnly.dialogs = {NotebookTemplate(), NetworkTemplate(), UserTemplate(), PreferencesTemplate(),
                           ViewersTemplate()};
    return dialogsOnly;
  }();
  return &set;
}
