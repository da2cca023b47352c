// The list box control through its messages: ordering by bytes, searching,
// selections, reading items back into bounded buffers, batches, large lists
// and the notifications its owner acts on.
#include "control_owner.h"
#include "platform/pm/control.h"

#include <QAbstractItemView>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using ctltest::ControlTest;

LONG Insert(HWND list, SHORT where, const std::string& text) {
  return LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text.c_str())));
}

std::string ItemText(HWND list, LONG index) {
  char buffer[512];
  const LONG n = LONGFROMMR(
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<SHORT>(index), sizeof buffer), MPFROMP(buffer)));
  return std::string(buffer, static_cast<std::size_t>(n));
}

LONG Count(HWND list) { return LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); }

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  for (LONG i = 0; i < Count(list); ++i) items.push_back(ItemText(list, i));
  return items;
}

std::vector<ULONG> Handles(HWND list) {
  std::vector<ULONG> handles;
  for (LONG i = 0; i < Count(list); ++i)
    handles.push_back(ULONGFROMMP(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMLONG(i), 0)));
  return handles;
}

LONG Search(HWND list, USHORT flags, SHORT start, const char* text) {
  return LONGFROMMR(
      WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(static_cast<SHORT>(flags), start), MPFROMP(text)));
}

std::vector<LONG> Selected(HWND list) {
  std::vector<LONG> rows;
  LONG at = LIT_FIRST;
  while ((at = LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(at), 0))) != LIT_NONE) {
    rows.push_back(at);
    if (rows.size() > 1000) break;  // a broken "next" must not loop forever
  }
  return rows;
}

QListView* ViewOf(HWND list) {
  WindowRec* rec = PmWindow(list);
  return rec ? qobject_cast<QListView*>(rec->widget) : nullptr;
}

class ListBoxTest : public ControlTest {
 protected:
  HWND list(ULONG style = 0) { return make(WC_LISTBOX, 153, style | LS_NOADJUSTPOS | LS_HORZSCROLL); }
};

// Sorted places compare plain bytes: upper case before lower case, a high
// byte (0xE4, Latin-1 a-umlaut) after every ASCII letter. Equal texts are
// told apart by the handle of each item.
TEST_F(ListBoxTest, SortedInsertionOrdersByBytes) {
  struct Case {
    const char* name;
    SHORT where;
    std::vector<std::string> inserted;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"ascending case", LIT_SORTASCENDING, {"beta", "Alpha", "alpha", "Beta"}, {"Alpha", "Beta", "alpha", "beta"}},
      {"ascending high byte", LIT_SORTASCENDING, {"\xE4rger", "zebra", "Zebra", "apfel"},
       {"Zebra", "apfel", "zebra", "\xE4rger"}},
      {"ascending prefix", LIT_SORTASCENDING, {"ab", "a", "abc", ""}, {"", "a", "ab", "abc"}},
      {"ascending numbers as text", LIT_SORTASCENDING, {" 99", "100", " 100"}, {" 100", " 99", "100"}},
      {"descending", LIT_SORTDESCENDING, {"beta", "Alpha", "\xE4", "alpha"}, {"\xE4", "beta", "alpha", "Alpha"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND h = list();
    for (const std::string& t : c.inserted) Insert(h, c.where, t);
    EXPECT_EQ(Items(h), c.expected);
    WinDestroyWindow(h);
  }
}

TEST_F(ListBoxTest, EqualItemsGoAfterTheirEqualsAscendingAndBeforeThemDescending) {
  for (SHORT where : {LIT_SORTASCENDING, LIT_SORTDESCENDING}) {
    SCOPED_TRACE(where);
    const HWND h = list();
    const char* texts[] = {"m", "a", "m", "z", "m"};
    for (ULONG n = 0; n < 5; ++n) {
      const LONG at = Insert(h, where, texts[n]);
      WinSendMsg(h, LM_SETITEMHANDLE, MPFROMLONG(at), n + 1);
    }
    const std::vector<ULONG> handles = Handles(h);
    // The "m"s were inserted as items 1, 3 and 5.
    if (where == LIT_SORTASCENDING) EXPECT_EQ(handles, (std::vector<ULONG>{2, 1, 3, 5, 4}));
    else EXPECT_EQ(handles, (std::vector<ULONG>{4, 5, 3, 1, 2}));
    WinDestroyWindow(h);
  }
}

TEST_F(ListBoxTest, InsertsAtEndTopAndIndexAndReturnsThePlace) {
  const HWND h = list();
  EXPECT_EQ(Insert(h, LIT_END, "b"), 0);
  EXPECT_EQ(Insert(h, LIT_END, "d"), 1);
  EXPECT_EQ(Insert(h, 0, "a"), 0);
  EXPECT_EQ(Insert(h, 2, "c"), 2);
  EXPECT_EQ(Insert(h, 99, "e"), 4);  // past the end: appended
  EXPECT_EQ(Items(h), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // A full-width LIT_END, as MPFROMLONG gives it, appends too.
  WinSendMsg(h, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("f"));
  EXPECT_EQ(ItemText(h, 5), "f");
}

TEST_F(ListBoxTest, DeleteOneAndAllAndReplace) {
  const HWND h = list();
  for (const char* t : {"a", "b", "c"}) Insert(h, LIT_END, t);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_DELETEITEM, MPFROMSHORT(1), 0)), 2);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_DELETEITEM, MPFROMSHORT(7), 0)), 2);  // no such item
  EXPECT_EQ(Items(h), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(WinSendMsg(h, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("*c")));
  EXPECT_EQ(ItemText(h, 1), "*c");
  EXPECT_FALSE(WinSendMsg(h, LM_SETITEMTEXT, MPFROMSHORT(5), MPFROMP("x")));
  // A slot freed by a deletion is reused without its old handle or text.
  Insert(h, LIT_END, "new");
  EXPECT_EQ(ULONGFROMMP(WinSendMsg(h, LM_QUERYITEMHANDLE, MPFROMSHORT(2), 0)), 0u);
  WinSendMsg(h, LM_DELETEALL, 0, 0);
  EXPECT_EQ(Count(h), 0);
  EXPECT_EQ(Insert(h, LIT_SORTASCENDING, "x"), 0);
}

// Reading back never writes past the given size: at most size - 1 bytes and
// a terminator, and the result is the length copied.
TEST_F(ListBoxTest, QueryItemTextTruncatesToTheBuffer) {
  const HWND h = list();
  Insert(h, LIT_END, "comp.os.linux");
  struct Case { SHORT size; LONG length; const char* text; };
  const Case cases[] = {{1, 0, ""}, {5, 4, "comp"}, {14, 13, "comp.os.linux"}, {100, 13, "comp.os.linux"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(0, c.size), MPFROMP(buffer))), c.length);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], '#');
  }
  char buffer[8] = "keep";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 0), MPFROMP(buffer))), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(3, 8), MPFROMP(buffer))), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), 0)), 13);
}

// Searching starts after the given item and wraps round to it.
TEST_F(ListBoxTest, SearchFromAPositionWithEachMatchRule) {
  const HWND h = list();
  for (const char* t : {"Alt.Binaries", "comp.lang.c", "alt.binaries", "COMP.LANG.C++", "rec.arts"})
    Insert(h, LIT_END, t);
  struct Case { const char* name; USHORT flags; SHORT start; const char* text; LONG found; };
  const Case cases[] = {
      {"substring ignores case", LSS_SUBSTRING, LIT_FIRST, "LANG", 1},
      {"substring after start", LSS_SUBSTRING, 1, "lang.c", 3},
      {"substring wraps", LSS_SUBSTRING, 3, "lang.c", 1},
      {"start item found last", LSS_SUBSTRING, 4, "ARTS", 4},
      {"substring case sensitive", LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "binaries", 2},
      {"substring none", LSS_SUBSTRING, LIT_FIRST, "misc", LIT_NONE},
      {"prefix", LSS_PREFIX, LIT_FIRST, "rec.", 4},
      {"prefix is not substring", LSS_PREFIX, LIT_FIRST, "lang", LIT_NONE},
      {"exact ignores case by default", 0, LIT_FIRST, "alt.binaries", 0},
      {"exact case sensitive", LSS_CASESENSITIVE, LIT_FIRST, "alt.binaries", 2},
      {"exact needs the whole text", LSS_CASESENSITIVE, LIT_FIRST, "comp.lang", LIT_NONE},
      {"exact longer than item", 0, LIT_FIRST, "rec.arts.x", LIT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Search(h, c.flags, c.start, c.text), c.found);
  }
  WinSendMsg(h, LM_DELETEALL, 0, 0);
  EXPECT_EQ(Search(h, LSS_SUBSTRING, LIT_FIRST, ""), LIT_NONE);
}

// The letters ignored in case are ASCII only: a high byte matches itself.
TEST_F(ListBoxTest, SearchFoldsOnlyAsciiLetters) {
  const HWND h = list();
  Insert(h, LIT_END, "de.\xC4rger");
  EXPECT_EQ(Search(h, LSS_SUBSTRING, LIT_FIRST, "\xE4RGER"), LIT_NONE);
  EXPECT_EQ(Search(h, LSS_SUBSTRING, LIT_FIRST, "\xC4RGER"), 0);
}

TEST_F(ListBoxTest, SelectionFirstAndNextByStyle) {
  struct Case { const char* name; ULONG style; std::vector<LONG> afterSelecting; };
  const Case cases[] = {
      {"single keeps the last", 0, {3}},
      {"multiple", LS_MULTIPLESEL, {1, 3, 4}},
      {"extended", LS_MULTIPLESEL | LS_EXTENDEDSEL, {1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND h = list(c.style);
    for (int i = 0; i < 6; ++i) Insert(h, LIT_END, "item " + std::to_string(i));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), LIT_NONE);
    for (LONG i : {4, 1, 3}) WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(static_cast<SHORT>(i)), TRUE);
    EXPECT_EQ(Selected(h), c.afterSelecting);
    WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(3), FALSE);
    std::vector<LONG> left = c.afterSelecting;
    left.erase(std::remove(left.begin(), left.end(), 3), left.end());
    EXPECT_EQ(Selected(h), left);
    WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), FALSE);
    EXPECT_TRUE(Selected(h).empty());
    WinDestroyWindow(h);
  }
}

// Deleting a selected item leaves nothing selected in its place: the item
// after it does not inherit the selection (a second "Remove" would take it),
// and the other items keep theirs, moved up where they followed it.
TEST_F(ListBoxTest, DeletingASelectedItemSelectsNoOther) {
  struct Case { const char* name; ULONG style; std::vector<LONG> selected; std::vector<LONG> afterDeleting3; };
  const Case cases[] = {
      {"single", 0, {3}, {}},
      {"multiple", LS_MULTIPLESEL, {1, 3, 4}, {1, 3}},
      {"extended", LS_MULTIPLESEL | LS_EXTENDEDSEL, {1, 3, 4}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND h = list(c.style);
    for (int i = 0; i < 6; ++i) Insert(h, LIT_END, "item " + std::to_string(i));
    for (LONG i : c.selected) WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(static_cast<SHORT>(i)), TRUE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_DELETEITEM, MPFROMSHORT(3), 0)), 5);
    EXPECT_EQ(Selected(h), c.afterDeleting3);
    EXPECT_EQ(ItemText(h, 3), "item 4");
    // The last item, selected and deleted: nothing before it takes over.
    WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(4), TRUE);
    WinSendMsg(h, LM_DELETEITEM, MPFROMSHORT(4), 0);
    EXPECT_EQ(Selected(h), c.afterDeleting3);
    WinDestroyWindow(h);
  }
}

TEST_F(ListBoxTest, InsertManyAtOnce) {
  const char* names[] = {"comp.lang.c", "alt.test", "Misc.misc", "comp.lang.c", "zz"};
  LBOXINFO info{LIT_END, 5, 0, 0};
  {
    const HWND h = list();
    Insert(h, LIT_END, "first");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(names))), 5);
    EXPECT_EQ(Items(h), (std::vector<std::string>{"first", "comp.lang.c", "alt.test", "Misc.misc", "comp.lang.c", "zz"}));
    info.lItemIndex = 1;
    WinSendMsg(h, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(names));
    ASSERT_EQ(Count(h), 11);
    EXPECT_EQ(ItemText(h, 0), "first");
    EXPECT_EQ(ItemText(h, 1), "comp.lang.c");
    EXPECT_EQ(ItemText(h, 5), "zz");
    EXPECT_EQ(ItemText(h, 6), "comp.lang.c");
    WinDestroyWindow(h);
  }
  // A sorted batch gives the list that inserting each item sorted gives,
  // also into a list that already holds items, whose selection follows them.
  for (SHORT where : {LIT_SORTASCENDING, LIT_SORTDESCENDING}) {
    SCOPED_TRACE(where);
    const HWND batch = list(LS_MULTIPLESEL);
    const HWND single = list();
    for (const char* t : {"comp.lang.c", "b", "Misc.misc"}) {
      Insert(batch, where, t);
      Insert(single, where, t);
    }
    // The old "comp.lang.c" carries a handle, so its place among the new
    // equal items shows.
    for (HWND h : {batch, single})
      WinSendMsg(h, LM_SETITEMHANDLE, MPFROMLONG(Search(h, LSS_CASESENSITIVE, LIT_FIRST, "comp.lang.c")), 7);
    const LONG selectedAt = Search(batch, LSS_CASESENSITIVE, LIT_FIRST, "b");
    WinSendMsg(batch, LM_SELECTITEM, MPFROMLONG(selectedAt), TRUE);
    info.lItemIndex = where;
    WinSendMsg(batch, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(names));
    for (const char* t : names) Insert(single, where, t);
    EXPECT_EQ(Items(batch), Items(single));
    EXPECT_EQ(Handles(batch), Handles(single));
    const std::vector<LONG> sel = Selected(batch);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(ItemText(batch, sel[0]), "b");
    WinDestroyWindow(batch);
    WinDestroyWindow(single);
  }
}

std::vector<std::string> GroupNames(int n) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) names.push_back("alt.group." + std::to_string((i * 7919) % n));
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  return names;
}

// 50,000 names, one sorted insertion each, and the same in one batch; the
// list stays in order and can be scrolled to any item.
TEST_F(ListBoxTest, FiftyThousandItemsSorted) {
  constexpr int kItems = 50000;
  const std::vector<std::string> names = GroupNames(kItems);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());

  const HWND single = list();
  WinEnableWindowUpdate(single, FALSE);
  for (const std::string& n : names) Insert(single, LIT_SORTASCENDING, n);
  WinEnableWindowUpdate(single, TRUE);
  ASSERT_EQ(Count(single), kItems);
  EXPECT_EQ(Items(single), sorted);

  const HWND batch = list();
  std::vector<const char*> texts;
  for (const std::string& n : names) texts.push_back(n.c_str());
  LBOXINFO info{LIT_SORTASCENDING, kItems, 0, 0};
  WinSendMsg(batch, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(texts.data()));
  EXPECT_EQ(Items(batch), sorted);

  // Indices past 32767 travel as unsigned 16-bit values.
  const LONG far = Search(batch, LSS_CASESENSITIVE, LIT_FIRST, sorted[40000].c_str());
  EXPECT_EQ(far, 40000);
  EXPECT_EQ(ItemText(batch, 40000), sorted[40000]);
  EXPECT_EQ(Search(batch, LSS_CASESENSITIVE, static_cast<SHORT>(40000), sorted[40001].c_str()), 40001);
  WinSendMsg(batch, LM_SETTOPINDEX, MPFROMLONG(25000), 0);
  pmtest::RunFor(20);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(batch, LM_QUERYTOPINDEX, 0, 0)), 25000);
}

// A list placed with size 0 (hidden by a layout) still reports the top item
// it was given and shows it when it gets room.
TEST_F(ListBoxTest, TopIndexSurvivesAZeroSize) {
  const HWND h = list();
  for (int i = 0; i < 500; ++i) Insert(h, LIT_END, "line " + std::to_string(i));
  WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_SIZE | SWP_MOVE);
  WinSendMsg(h, LM_SETTOPINDEX, MPFROMSHORT(120), 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYTOPINDEX, 0, 0)), 120);
  WinSetWindowPos(h, HWND_TOP, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  pmtest::RunFor(20);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, LM_QUERYTOPINDEX, 0, 0)), 120);
}

TEST_F(ListBoxTest, EnterOnDoubleClickAndOnTheEnterKey) {
  const HWND h = list();
  for (const char* t : {"one", "two", "three"}) Insert(h, LIT_END, t);
  pmtest::DoubleClickItem(h, 1);
  EXPECT_EQ(ctltest::CountOf(WM_CONTROL, 153, LN_ENTER), 1);
  pmtest::PressKey(h, Qt::Key_Return);
  pmtest::PressKey(h, Qt::Key_Enter);
  EXPECT_EQ(ctltest::CountOf(WM_CONTROL, 153, LN_ENTER), 3);
  // The notification names the list itself.
  for (const ctltest::Received& r : ctltest::Log()) {
    if (r.code == LN_ENTER) {
      EXPECT_EQ(HWNDFROMMP(r.mp2), h);
    }
  }
}

// Button 2 over a list is the owner's (its pop-up menu acts on what is
// selected), so the list leaves its selection alone and lets the press on.
TEST_F(ListBoxTest, ButtonTwoReachesTheOwnerAndKeepsTheSelection) {
  const HWND h = list(LS_MULTIPLESEL | LS_EXTENDEDSEL);
  for (int i = 0; i < 20; ++i) Insert(h, LIT_END, "item " + std::to_string(i));
  WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(5), TRUE);
  pmtest::RunFor(10);
  ctltest::Log().clear();
  pmtest::ClickButton2(owner_, 40, 195);  // over the list's top rows
  EXPECT_EQ(Selected(h), (std::vector<LONG>{5}));
  int presses = 0;
  for (const ctltest::Received& r : ctltest::Log()) {
    if (r.msg != WM_BUTTON2DOWN) continue;
    ++presses;
    EXPECT_EQ(SHORT1FROMMP(r.mp2), 40);
    EXPECT_EQ(SHORT2FROMMP(r.mp2), 195);
  }
  EXPECT_EQ(presses, 1);
}

TEST_F(ListBoxTest, SelectionChangesNotifyTheOwner) {
  const HWND h = list();
  for (const char* t : {"one", "two"}) Insert(h, LIT_END, t);
  ctltest::Log().clear();
  WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(1), TRUE);
  EXPECT_GE(ctltest::CountOf(WM_CONTROL, 153, LN_SELECT), 1);
  EXPECT_EQ(ctltest::CountOf(WM_CONTROL, 153, LN_ENTER), 0);
}

// Items keep their bytes; only the display converts: valid UTF-8 as UTF-8,
// anything else as Latin-1.
TEST_F(ListBoxTest, ShowsUtf8OrLatin1AndKeepsTheBytes) {
  const HWND h = list();
  Insert(h, LIT_END, "caf\xC3\xA9");  // UTF-8
  Insert(h, LIT_END, "caf\xE9");      // Latin-1
  QListView* view = ViewOf(h);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(ItemText(h, 0), "caf\xC3\xA9");
  EXPECT_EQ(ItemText(h, 1), "caf\xE9");
}

// The style's own drawing of every row, at the sizes the list gives them.
class StyleDrawn : public QStyledItemDelegate {
 public:
  explicit StyleDrawn(const QAbstractItemDelegate* sizes) : sizes_(sizes) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return sizes_->sizeHint(option, index);
  }

 private:
  const QAbstractItemDelegate* sizes_;
};

QImage Rendered(QListView* view) {
  QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view->viewport()->render(&image);
  return image;
}

// The list draws plain rows' texts itself; every row must look exactly as
// the style draws it, selected or not, with tabs, 8-bit text or a line
// break, scrolled sideways, disabled, and the current item of a focused
// list.
TEST_F(ListBoxTest, RowsLookAsTheStyleDrawsThem) {
  const HWND h = list(LS_MULTIPLESEL);
  for (const char* text : {"12\t2\tBig thread 10 (dave@example.com)", "-->Re: caf\xC3\xA9 au lait", "x", "",
                           "two\nlines"})
    Insert(h, LIT_END, text);
  QListView* view = ViewOf(h);
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"as filled", [] {}},
      {"two selected", [&] {
         WinSendMsg(h, LM_SELECTITEM, MPFROMLONG(0), MPFROMLONG(TRUE));
         WinSendMsg(h, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
       }},
      {"scrolled sideways", [&] { view->horizontalScrollBar()->setValue(17); }},
      {"focused", [&] {
         view->setFocus();
         view->setCurrentIndex(view->model()->index(1, 0));
       }},
      {"disabled", [&] { view->setEnabled(false); }},
  };
  QAbstractItemDelegate* own = view->itemDelegate();
  StyleDrawn style(own);
  for (const Case& c : cases) {
    c.set();
    pmtest::RunFor(20);
    const QImage ours = Rendered(view);
    view->setItemDelegate(&style);
    pmtest::RunFor(20);
    const QImage styles = Rendered(view);
    view->setItemDelegate(own);
    EXPECT_TRUE(ours == styles) << c.what;
  }
}

}  // namespace
