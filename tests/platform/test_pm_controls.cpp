// The multi-line edit, entry field, button, static and notebook controls
// through their messages and what they tell their owner.
#include "control_owner.h"
#include "platform/pm/control.h"
#include "platform/pm/resource.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <cstring>
#include <string>

namespace {

using ctltest::ControlTest;
using ctltest::CountOf;

// ---------------------------------------------------------------- MLE

class MleTest : public ControlTest {
 protected:
  // Creates the multi-line edit with the given style bits. The default is an editable field with a
  // scroll bar. Tests that need a read-only or wrapping control pass their own style, which
  // replaces the default instead of adding to it.
  HWND mle(ULONG style = MLS_BORDER | MLS_VSCROLL) { return make(WC_MLE, 151, style); }

  // Appends as the article fetch does: one import per piece, the insertion
  // point carried from piece to piece.
  static void Import(HWND h, IPT& ipt, const std::string& piece) {
    // The message takes a writable pointer and piece is const, so the text is copied into a local
    // buffer first. The buffer has to stay alive until MLM_IMPORT below has returned.
    std::string buffer = piece;
    WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), static_cast<ULONG>(buffer.size()));
    // The insertion point is passed by address and comes back moved past the imported text, so the
    // next call with the same variable continues where this one stopped.
    WinSendMsg(h, MLM_IMPORT, MPFROMP(&ipt), static_cast<ULONG>(buffer.size()));
  }

  // Exports [start, start + count) through a buffer of `bufferSize` bytes,
  // piece after piece as the compose window writes its files.
  static std::string Export(HWND h, IPT start, ULONG count, std::size_t bufferSize) {
    // Each round names the buffer again and then exports into it. The control moves ipt forward
    // and lowers count by what it has delivered, while the return value n is the number of bytes
    // written. Characters and bytes differ here, because a line end is one character in count but
    // two bytes in the buffer.
    std::string out;
    std::string buffer(bufferSize + 1, '#');  // one guard byte past the buffer
    IPT ipt = start;
    for (int guard = 0; count > 0 && guard < 10000; ++guard) {
      WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), static_cast<ULONG>(bufferSize));
      const ULONG before = count;
      const LONG n = LONGFROMMR(WinSendMsg(h, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&count)));
      // The extra byte at index bufferSize was not offered to the control, so it must still hold
      // its '#' after every piece.
      EXPECT_EQ(buffer[bufferSize], '#');
      // Stops when nothing was written or count did not go down. Otherwise a control that makes no
      // progress would keep the loop running up to its limit of 10000 rounds.
      if (n <= 0 || count == before) break;
      out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
  }

  // Gives the length in characters, with each line end counted once. This is the unit of the
  // insertion points and of the count for Export, and it is not the size of the exported text in
  // bytes.
  static LONG Length(HWND h) { return LONGFROMMR(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0)); }
  // Reads the whole text through WinQueryWindowText with CR LF line ends. The buffer holds 1023
  // characters and the terminating null, so texts compared through this helper must stay shorter
  // than that.
  static std::string WindowText(HWND h) {
    char buffer[1024] = {};
    const LONG n = WinQueryWindowText(h, sizeof buffer, buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
  }
};

// Counted piece by piece, the text has 9 + 1 characters for the first line, 1 for the empty line,
// 9 + 1 for the body line and 4 for "last", which makes 25. Exported, each of the three line ends
// takes two bytes, so the same text is 28 bytes long. The format length query must report that
// second number, with -1 standing for everything up to the end.
TEST_F(MleTest, ImportAndExportRoundTripWithCrLf) {
  const HWND h = mle(MLS_READONLY | MLS_WORDWRAP);  // the article view: read-only, imports still land
  IPT ipt = 0;
  Import(h, ipt, "From: a@b\r\n");
  Import(h, ipt, "\r\n");
  Import(h, ipt, "body line\n");  // LF alone is a line end too
  Import(h, ipt, "last");
  EXPECT_EQ(ipt, Length(h));
  EXPECT_EQ(Length(h), 25);  // every line end counts one character
  const std::string expected = "From: a@b\r\n\r\nbody line\r\nlast";
  EXPECT_EQ(Export(h, 0, static_cast<ULONG>(Length(h)), 512), expected);
  EXPECT_EQ(WindowText(h), expected);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_QUERYFORMATTEXTLENGTH, 0, MPFROMLONG(-1))),
            static_cast<LONG>(expected.size()));
  // A line cut between its CR and its LF still ends once.
  IPT at = Length(h);
  // The first piece ends in a lone CR and the second begins with the LF that belongs to it. The
  // control must remember the CR between two imports, or the text would get an empty line between
  // "cut line" and "next".
  Import(h, at, "\r\ncut line\r");
  Import(h, at, "\nnext");
  EXPECT_EQ(Export(h, 0, static_cast<ULONG>(Length(h)), 512), expected + "\r\ncut line\r\nnext");
  // Puts the earlier text back, so that the append below is compared with a known start.
  WinSetWindowText(h, expected.c_str());
  // A past-the-end insertion point appends.
  IPT end = -1;
  Import(h, end, "\r\nmore");
  EXPECT_EQ(Export(h, 0, static_cast<ULONG>(Length(h)), 512), expected + "\r\nmore");
}

// Small export buffers, down to one CR LF or one two-byte character: the
// pieces never pass the buffer and together give the text exactly.
TEST_F(MleTest, ExportInSmallPiecesLosesNothing) {
  const HWND h = mle();
  // The text is 10 characters but 15 bytes long: three line ends and two umlauts take two bytes
  // each. A size of 2 is the smallest that can hold either of them whole. With a size of 3, "ab"
  // leaves one byte free, which is too little for the CR LF after it.
  const std::string text = "ab\r\ncd\r\n\xC3\xA4\xC3\xB6x\r\n";
  WinSetWindowText(h, text.c_str());
  for (std::size_t size : {2, 3, 4, 5, 512}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Export(h, 0, static_cast<ULONG>(Length(h)), size), text);
  }
}

TEST_F(MleTest, SelectionQueryExportInsertDelete) {
  const HWND h = mle();
  WinSetWindowText(h, "To: alice@example.org\r\nSubject: hi");
  // "To: " takes positions 0 to 3 and the address has 17 characters, so it spans 4 to 21. Setting
  // the anchor behind the cursor makes the selection run backwards: the minimum and maximum
  // queries must sort the two ends, while the anchor and cursor queries must report them as they
  // were set.
  WinSendMsg(h, MLM_SETSEL, MPFROMLONG(21), MPFROMLONG(4));  // anchor after the address, cursor before it
  const LONG lo = LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MLFQS_MINSEL, 0));
  const LONG hi = LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MLFQS_MAXSEL, 0));
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(hi, 21);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MLFQS_ANCHORSEL, 0)), 21);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MLFQS_CURSORSEL, 0)), 4);
  EXPECT_EQ(Export(h, lo, static_cast<ULONG>(hi - lo), 500), "alice@example.org");

  WinSendMsg(h, MLM_INSERT, MPFROMP("bob@example.net"), 0);  // replaces the selection
  EXPECT_EQ(WindowText(h), "To: bob@example.net\r\nSubject: hi");
  // Removes the four characters of "To: " by position, without a selection, and returns how many
  // characters went.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(4))), 4);
  EXPECT_EQ(WindowText(h), "bob@example.net\r\nSubject: hi");
  // The address has 15 characters, its line end is one and the subject line has 11, so the text is
  // 27 long. From position 20 only 7 characters are left of the 100 asked for, and "Subj" at 16 to
  // 19 stays.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_DELETE, MPFROMLONG(20), MPFROMLONG(100))), 7);  // clipped to the end
  EXPECT_EQ(WindowText(h), "bob@example.net\r\nSubj");
  // Takes back only the last deletion. The earlier removal of "To: " and the replaced address stay
  // as they are.
  WinSendMsg(h, MLM_UNDO, 0, 0);
  EXPECT_EQ(WindowText(h), "bob@example.net\r\nSubject: hi");
}

TEST_F(MleTest, ClearCutPasteAndStyles) {
  const HWND h = mle();
  WinSetWindowText(h, "keep drop keep");
  // Positions 4 to 9 cover " drop" with its leading space, so the cut leaves "keep keep" with a
  // single space, and the paste at the end of that text, position 9, needs no space added.
  WinSendMsg(h, MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(9));
  WinSendMsg(h, MLM_CUT, 0, 0);
  EXPECT_EQ(WindowText(h), "keep keep");
  WinSendMsg(h, MLM_SETSEL, MPFROMLONG(9), MPFROMLONG(9));
  WinSendMsg(h, MLM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(h), "keep keep drop");
  WinSendMsg(h, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5));
  // Clearing removes the selected "keep " without an insertion. What is left is the second word
  // and the pasted one.
  WinSendMsg(h, MLM_CLEAR, 0, 0);
  EXPECT_EQ(WindowText(h), "keep drop");

  EXPECT_FALSE(WinSendMsg(h, MLM_QUERYREADONLY, 0, 0));
  WinSendMsg(h, MLM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(WinSendMsg(h, MLM_QUERYREADONLY, 0, 0));
  EXPECT_FALSE(WinSendMsg(h, MLM_QUERYWRAP, 0, 0));
  WinSendMsg(h, MLM_SETWRAP, TRUE, 0);
  EXPECT_TRUE(WinSendMsg(h, MLM_QUERYWRAP, 0, 0));
  WinSendMsg(h, MLM_DISABLEREFRESH, 0, 0);
  // The control is still read-only and its refresh is off at this point. Neither may keep the
  // program from replacing the text, and the empty text must be in place once refresh is on again.
  WinSetWindowText(h, "");
  WinSendMsg(h, MLM_ENABLEREFRESH, 0, 0);
  EXPECT_EQ(Length(h), 0);
}

// ---------------------------------------------------------------- entry field

using EntryFieldTest = ControlTest;

TEST_F(EntryFieldTest, TextLimitMaskingAndChangeNotification) {
  // The buffer below has room for 511 characters, more than the 300 that are set, so a shorter
  // result comes from the limit of the field and not from the query.
  const HWND h = make(WC_ENTRYFIELD, 2122, ES_MARGIN, "", 200, 24);
  const std::string longText(300, 'n');
  char buffer[512];
  WinSetWindowText(h, longText.c_str());
  EXPECT_EQ(WinQueryWindowText(h, sizeof buffer, buffer), 32);  // the limit of a new field
  WinSendMsg(h, EM_SETTEXTLIMIT, MPFROMSHORT(256), 0);
  WinSetWindowText(h, longText.c_str());
  EXPECT_EQ(WinQueryWindowText(h, sizeof buffer, buffer), 256);
  // Both calls that set the text change the content, first to 32 and then to 256 characters, so
  // the owner hears of at least two changes. More are accepted, since the exact number is not part
  // of what is tested.
  EXPECT_GE(CountOf(WM_CONTROL, 2122, EN_CHANGE), 2);

  // ES_UNREADABLE hides the text on the screen only. The widget shows mask characters, while the
  // program still reads the real text back through the window.
  const HWND password = make(WC_ENTRYFIELD, 2407, ES_MARGIN | ES_UNREADABLE, "secret", 200, 24);
  auto* edit = qobject_cast<QLineEdit*>(PmWindow(password)->widget);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_NE(edit->displayText(), QStringLiteral("secret"));
  WinQueryWindowText(password, sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "secret");

  const HWND readOnly = make(WC_ENTRYFIELD, 3, ES_READONLY, "", 200, 24);
  EXPECT_TRUE(qobject_cast<QLineEdit*>(PmWindow(readOnly)->widget)->isReadOnly());
}

// ---------------------------------------------------------------- buttons

using ButtonTest = ControlTest;

// Highlight and click are separate: the highlight only makes the button look pressed and can be
// read back, while a click sends the command. A push button reports through WM_COMMAND and must
// not send BN_CLICKED as well.
TEST_F(ButtonTest, PushButtonPostsACommandAndShowsHighlight) {
  const HWND tab = make(WC_BUTTON, 3005, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "Subscribed Groups", 120, 26);
  EXPECT_FALSE(WinSendMsg(tab, BM_QUERYHILITE, 0, 0));
  WinSendMsg(tab, BM_SETHILITE, TRUE, 0);
  EXPECT_TRUE(WinSendMsg(tab, BM_QUERYHILITE, 0, 0));
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(PmWindow(tab)->widget)->isDown());
  WinSendMsg(tab, BM_SETHILITE, FALSE, 0);
  EXPECT_FALSE(WinSendMsg(tab, BM_QUERYHILITE, 0, 0));
  // BS_NOPOINTERFOCUS means that a mouse click leaves the focus where it is, while the Tab key can
  // still reach the button.
  EXPECT_EQ(PmWindow(tab)->widget->focusPolicy(), Qt::TabFocus);

  WinSendMsg(tab, BM_CLICK, 0, 0);
  // The command is posted rather than sent, so it arrives only when the event loop runs. Checking
  // the count directly after the click would be too early.
  EXPECT_TRUE(pmtest::RunUntil([] { return CountOf(WM_COMMAND, 3005, CMDSRC_PUSHBUTTON) == 1; }, 2000));
  EXPECT_EQ(CountOf(WM_CONTROL, 3005, BN_CLICKED), 0);
  char buffer[64];
  WinQueryWindowText(tab, sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "Subscribed Groups");
}

// Both boxes tell their owner about a click with BN_CLICKED, but only the automatic one changes
// its own state. The manual one stays unchecked until the program calls WinCheckButton.
TEST_F(ButtonTest, CheckBoxesAutoAndManual) {
  const HWND autoBox = make(WC_BUTTON, 2408, BS_AUTOCHECKBOX, "Use Authentication", 150, 20);
  const HWND manualBox = make(WC_BUTTON, 2409, BS_CHECKBOX, "Manual", 150, 20);
  WinSendMsg(autoBox, BM_CLICK, 0, 0);
  WinSendMsg(manualBox, BM_CLICK, 0, 0);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2408), 1u);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2409), 0u);  // the owner decides
  EXPECT_EQ(CountOf(WM_CONTROL, 2408, BN_CLICKED), 1);
  EXPECT_EQ(CountOf(WM_CONTROL, 2409, BN_CLICKED), 1);
  WinCheckButton(owner_, 2409, 1);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2409), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(autoBox, BM_SETCHECK, 0, 0)), 1);  // the previous state
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2408), 0u);
  // Lets the event loop run for a moment, so that a wrongly posted WM_COMMAND would have been
  // counted before the check for zero.
  pmtest::RunFor(10);
  EXPECT_EQ(CountOf(WM_COMMAND, 2408, CMDSRC_PUSHBUTTON), 0);
}

// Auto radio buttons from one WS_GROUP to the next exclude each other; the
// program may still clear them all.
TEST_F(ButtonTest, RadioGroupsFollowGroupStyle) {
  // The order of creation forms the groups: 2602, 2603 and 2610 belong together, and 2699 starts a
  // second group with its own WS_GROUP. Both groups begin with one checked button, so the click on
  // 2610 must clear 2602 and leave 2699 alone.
  const HWND asc = make(WC_BUTTON, 2602, BS_AUTORADIOBUTTON | WS_GROUP, "Ascending", 100, 20);
  const HWND desc = make(WC_BUTTON, 2603, BS_AUTORADIOBUTTON, "Descending", 100, 20);
  const HWND thr = make(WC_BUTTON, 2610, BS_AUTORADIOBUTTON, "Threaded", 100, 20);
  const HWND other = make(WC_BUTTON, 2699, BS_AUTORADIOBUTTON | WS_GROUP, "Other group", 100, 20);
  WinCheckButton(owner_, 2602, 1);
  WinCheckButton(owner_, 2699, 1);
  WinSendMsg(thr, BM_CLICK, 0, 0);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2602), 0u);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2610), 1u);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2699), 1u);
  EXPECT_EQ(CountOf(WM_CONTROL, 2610, BN_CLICKED), 1);
  // Unchecks the only checked button of its group. The group must then have no choice at all, and
  // no other button may be checked in its place.
  WinCheckButton(owner_, 2610, 0);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2610), 0u);
  EXPECT_EQ(WinQueryButtonCheckstate(owner_, 2603), 0u);
  (void)asc;
  (void)desc;
  (void)other;
}

// ---------------------------------------------------------------- bitmaps

void PaintRed(std::uint32_t* pixels, LONG cx, LONG cy) {
  // Fills the whole picture with one opaque colour, alpha in the top byte. As all pixels are
  // equal, the tests that use it do not depend on the order of the rows.
  for (LONG i = 0; i < cx * cy; ++i) pixels[i] = 0xffff0000u;
}
void PaintBlue(std::uint32_t* pixels, LONG cx, LONG cy) {
  for (LONG i = 0; i < cx * cy; ++i) pixels[i] = 0xff0000ffu;
}
// Registration takes a pointer, so the set is a static that lives until the program ends. It holds
// two pictures of 16 by 8 pixels that differ only in colour, which makes a swap visible in a
// single pixel. The four lists before the bitmaps stay empty.
const ResourceSet& Bitmaps() {
  static const ResourceSet set{{}, {}, {}, {}, {{9180, 16, 8, PaintRed}, {9181, 16, 8, PaintBlue}}};
  return set;
}

using StaticTest = ControlTest;

TEST_F(StaticTest, BitmapStaticChangesItsPictureOnSetHandle) {
  PmRegisterResources(&Bitmaps());
  // For a bitmap static the window text names the resource: "#9180" is the number of the red
  // picture and is not shown as text.
  const HWND picture = make(WC_STATIC, 202, SS_BITMAP | DT_CENTER | DT_VCENTER, "#9180", 128, 64);
  auto* label = qobject_cast<QLabel*>(PmWindow(picture)->widget);
  ASSERT_NE(label, nullptr);
  ASSERT_FALSE(label->pixmap().isNull());
  EXPECT_EQ(label->pixmap().toImage().pixel(0, 0), 0xffff0000u);
  const HBITMAP first = static_cast<HBITMAP>(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0));
  EXPECT_NE(first, NULLHANDLE);

  const HBITMAP blue = PmBitmapFromResource(9181);
  // The new handle must be the one the query returns and also the one on the screen. The label
  // found earlier is read again, so the control has to change its picture in place and not replace
  // the widget.
  WinSendMsg(picture, SM_SETHANDLE, MPFROMLONG(static_cast<LONG>(blue)), 0);
  EXPECT_EQ(static_cast<HBITMAP>(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0)), blue);
  EXPECT_EQ(label->pixmap().toImage().pixel(0, 0), 0xff0000ffu);
}

// The first static asks for centring in both directions. The second gives no alignment flags and
// must fall back to left and top. Text set later has to reach both the window text and the label.
TEST_F(StaticTest, TextAlignmentAndWindowText) {
  const HWND hint = make(WC_STATIC, 2, SS_TEXT | DT_CENTER | DT_VCENTER, "", 200, 22);
  const HWND status = make(WC_STATIC, 157, SS_TEXT, "", 200, 20);
  EXPECT_EQ(qobject_cast<QLabel*>(PmWindow(hint)->widget)->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(qobject_cast<QLabel*>(PmWindow(status)->widget)->alignment(), Qt::AlignLeft | Qt::AlignTop);
  WinSetWindowText(status, "Loading Headers..");
  char buffer[64];
  WinQueryWindowText(status, sizeof buffer, buffer);
  EXPECT_STREQ(buffer, "Loading Headers..");
  EXPECT_EQ(qobject_cast<QLabel*>(PmWindow(status)->widget)->text(), QStringLiteral("Loading Headers.."));
}

TEST_F(ButtonTest, BitmapButtonShowsItsResource) {
  PmRegisterResources(&Bitmaps());
  const HWND b = make(WC_BUTTON, 160, BS_PUSHBUTTON | BS_BITMAP | BS_NOPOINTERFOCUS, "#9180", 38, 38);
  QWidget* widget = PmWindow(b)->widget;
  widget->resize(38, 38);
  // The widget is drawn into an image, so the test sees what the user would see. The pixel at 19,
  // 19 is the middle of the 38 by 38 button.
  const QImage shot = widget->grab().toImage();
  EXPECT_EQ(shot.pixel(19, 19), 0xffff0000u);  // scaled to the button, so red in its middle
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(widget)->text().isEmpty());
}

// ---------------------------------------------------------------- notebook

MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

using NotebookTest = ControlTest;

TEST_F(NotebookTest, PagesTabsStatusAndSelectionNotification) {
  const HWND book = make(WC_NOTEBOOK, 2301, BKS_BACKPAGESBR | BKS_MAJORTABTOP, "", 500, 350);
  const MPARAM style = MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, BKA_LAST);
  // Inserts at the end, then once more at the end, and last at the front. The order of the pages
  // is therefore p0, p1, p2, although p1 was made first. The tab indexes 0, 1 and 2 used further
  // down follow this order.
  const ULONG p1 = static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, 0, style));
  const ULONG p2 = static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(static_cast<LONG>(p1)), style));
  const ULONG p0 = static_cast<ULONG>(
      WinSendMsg(book, BKM_INSERTPAGE, MPFROMLONG(static_cast<LONG>(p1)),
                 MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, BKA_FIRST)));
  ASSERT_NE(p1, 0u);
  ASSERT_NE(p2, 0u);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(book, BKM_QUERYPAGECOUNT, 0, 0)), 3);
  EXPECT_EQ(static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0))), p0);
  // Asked for the page after p0, the book answers with p1. Together with the queries for the first
  // and last page this fixes the whole order.
  EXPECT_EQ(static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, p0, MPFROM2SHORT(BKA_NEXT, 0))), p1);
  EXPECT_EQ(static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_LAST, 0))), p2);
  // Inserting pages selects none as far as the owner is told.
  EXPECT_EQ(CountOf(WM_CONTROL, 2301, BKN_PAGESELECTED), 0);

  // The tilde marks the mnemonic letter in PM texts. Qt marks it with an ampersand, so the tab is
  // expected to read "&Network" below.
  WinSendMsg(book, BKM_SETTABTEXT, p1, MPFROMP("~Network"));
  WinSendMsg(book, BKM_SETTABTEXT, p2, MPFROMP("~User"));
  WinSendMsg(book, BKM_SETSTATUSLINETEXT, p1, MPFROMP("Network Settings"));
  WinSendMsg(book, BKM_SETSTATUSLINETEXT, p2, MPFROMP("User Settings"));
  WinSendMsg(book, BKM_SETPAGEDATA, p2, 0x1234);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEDATA, p2, 0), 0x1234u);

  // The page window is a window of its own that moves into the page.
  WinRegisterClass(hab_, "ControlTestPage", PageProc, 0, 0);
  const HWND page = WinCreateWindow(book, "ControlTestPage", "", WS_VISIBLE, 0, 0, 100, 100, book, HWND_TOP, 2500,
                                    nullptr, nullptr);
  ASSERT_NE(page, NULLHANDLE);
  EXPECT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, p2, MPFROMHWND(page)));
  EXPECT_EQ(HWNDFROMMP(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, p2, 0)), page);

  auto* tabs = PmWindow(book)->widget->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("&Network"));
  // Index 2 is p2, the page that was given the window. Being an ancestor is enough, so there may
  // be other widgets between the tab page and the page window.
  EXPECT_TRUE(tabs->widget(2)->isAncestorOf(PmWindow(page)->widget));

  WinSendMsg(book, BKM_TURNTOPAGE, p2, 0);
  // The notification is sent during the call, so it is counted at once without running the event
  // loop. It is also the last entry in the log, which the next lines read for the old and the new
  // page.
  ASSERT_EQ(CountOf(WM_CONTROL, 2301, BKN_PAGESELECTED), 1);
  const ctltest::Received& r = ctltest::Log().back();
  EXPECT_EQ(r.page.hwndBook, book);
  EXPECT_EQ(r.page.ulPageIdCur, p1);  // the first page inserted stayed on top
  EXPECT_EQ(r.page.ulPageIdNew, p2);
  EXPECT_EQ(static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0))), p2);
  bool statusShown = false;
  // Looks through all labels inside the book, because the test does not depend on which of them is
  // the status line. One with the text of the page now on top is enough.
  for (QLabel* label : PmWindow(book)->widget->findChildren<QLabel*>())
    statusShown |= label->text() == QStringLiteral("User Settings");
  EXPECT_TRUE(statusShown);

  // The user turning the page tells the owner too.
  tabs->setCurrentIndex(1);
  // The change came from the tab widget and not from a message, yet the owner gets the same
  // notification, now with p2 as the page left and p1 as the page turned to.
  ASSERT_EQ(CountOf(WM_CONTROL, 2301, BKN_PAGESELECTED), 2);
  EXPECT_EQ(ctltest::Log().back().page.ulPageIdCur, p2);
  EXPECT_EQ(ctltest::Log().back().page.ulPageIdNew, p1);
}

}  // namespace
