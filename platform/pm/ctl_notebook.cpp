// The notebook control: major tabs over pages, each page showing the window
// the program attaches to it, and a status line under the pages.
#include "platform/pm/ctl_support.h"

#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Entry i of pages_ describes tab i, so insertions and removals must change the vector and the tab
// widget at the same position.
struct Page {
  ULONG id = 0;
  QWidget* area = nullptr;  // the tab's widget; the page window lives in it
  HWND window = 0;
  std::string status;
  MPARAM data = 0;
};

// Messages come in through NotebookMessage and find pages by id, while Qt reports a page change by
// index; turned() maps that index back to an id and refreshes the status line. Ids start at 1, so
// 0 stands for no page.
class Notebook : public QWidget {
 public:
  Notebook(ULONG style, QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)), status_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tabs_, 1);
    layout->addWidget(status_);
    tabs_->setTabPosition((style & BKS_MAJORTABRIGHT) && !(style & BKS_TABBEDDIALOG) ? QTabWidget::East
                                                                                     : QTabWidget::North);
    status_->setAlignment((style & BKS_STATUSTEXTCENTER) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { turned(index); });
  }

  ULONG insert(ULONG near, USHORT order) {
    Page page;
    page.id = nextId_++;
    page.area = new QWidget;
    auto* layout = new QVBoxLayout(page.area);
    layout->setContentsMargins(4, 4, 4, 4);
    if (background_.isValid()) paint(page.area);
    int at = static_cast<int>(pages_.size());
    const int ref = find(near);
    // With pages 1, 2, 3 and near = 2, BKA_NEXT gives position 2 and BKA_PREV position 1. An
    // unknown near, or no matching flag, leaves the new page at the end, position 3.
    if (order & BKA_FIRST) at = 0;
    else if ((order & BKA_NEXT) && ref >= 0) at = ref + 1;
    else if ((order & BKA_PREV) && ref >= 0) at = ref;
    // The entry goes in before the tab because insertTab can emit currentChanged at once, and
    // turned() then looks the index up in pages_.
    pages_.insert(pages_.begin() + at, page);
    // PM turns to no page on insertion; the first page shows without a
    // notification, before the program has attached its window.
    quiet_ = true;
    tabs_->insertTab(at, page.area, QString());
    quiet_ = false;
    if (tabs_->count() == 1) turned(0, false);
    return page.id;
  }

  bool remove(ULONG id) {
    const int i = find(id);
    if (i < 0) return false;
    Page page = pages_[static_cast<std::size_t>(i)];
    // Must come before the delete below: Qt deletes child widgets with their parent, and the
    // program's window would go with the page.
    detach(page);
    pages_.erase(pages_.begin() + i);
    quiet_ = true;
    tabs_->removeTab(i);
    quiet_ = false;
    delete page.area;
    // Brings current_ and the status line to the page Qt chose next, without telling the owner.
    // After the last page the index is -1 and current_ becomes 0.
    turned(tabs_->currentIndex(), false);
    return true;
  }

  bool turnTo(ULONG id) {
    const int i = find(id);
    if (i < 0) return false;
    // Qt emits currentChanged only for a real change, so turning to the page already on top
    // succeeds without a notification.
    tabs_->setCurrentIndex(i);
    return true;
  }

  // BKA_FIRST, BKA_LAST and BKA_TOP ignore id; BKA_NEXT and BKA_PREV are relative to it and give 0
  // past either end.
  ULONG query(ULONG id, USHORT order) const {
    if (pages_.empty()) return 0;
    if (order & BKA_FIRST) return pages_.front().id;
    if (order & BKA_LAST) return pages_.back().id;
    if (order & BKA_TOP) return current_;
    const int i = find(id);
    if (i < 0) return 0;
    if (order & BKA_NEXT) return i + 1 < count() ? pages_[static_cast<std::size_t>(i + 1)].id : 0;
    if (order & BKA_PREV) return i > 0 ? pages_[static_cast<std::size_t>(i - 1)].id : 0;
    return id;
  }

  // The page window moves into the page and fills it.
  bool attach(ULONG id, HWND window) {
    Page* page = pageOf(id);
    if (!page) return false;
    detach(*page);
    page->window = window;
    WindowRec* rec = window ? PmWindow(window) : nullptr;
    // Window 0 just empties the page and counts as success.
    if (!rec || !rec->widget) return window == 0;
    QWidget* w = rec->widget;
    w->setParent(page->area, Qt::Widget);
    page->area->layout()->addWidget(w);
    // setParent hides a widget, so it has to be shown again.
    w->show();
    return true;
  }

  void setTabText(ULONG id, const std::string& text) {
    const int i = find(id);
    if (i >= 0) tabs_->setTabText(i, pmctl::MnemonicToQt(pmctl::FromBytes(text)));
  }
  void setStatus(ULONG id, const std::string& text) {
    if (Page* page = pageOf(id)) page->status = text;
    // Text for another page waits in its entry until turned() shows it.
    if (id == current_) status_->setText(pmctl::FromBytes(text));
  }

  // Every tab gets the given size, as PM's major tabs do. The style draws a
  // tab's text inside margins of its own, which PM's size does not count.
  void setTabSize(int width, int height) {
    QTabBar* bar = tabs_->tabBar();
    const int margins = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    // For a requested width of 80 and a style margin of 24 the sheet says 104px; the height goes
    // in unchanged.
    bar->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; height: %2px; }").arg(width + margins).arg(height));
  }

  void setBackground(const QColor& colour) {
    // Kept so that insert() can paint pages added later.
    background_ = colour;
    for (Page& page : pages_) paint(page.area);
  }

  // The pointer goes into pages_ and holds only until the next insert or remove.
  Page* pageOf(ULONG id) {
    const int i = find(id);
    return i < 0 ? nullptr : &pages_[static_cast<std::size_t>(i)];
  }
  int count() const { return static_cast<int>(pages_.size()); }

 private:
  int find(ULONG id) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i].id == id) return static_cast<int>(i);
    return -1;
  }

  // The page window stays alive when it leaves its page: it belongs to the
  // program, which destroys it itself.
  void detach(Page& page) {
    WindowRec* rec = page.window ? PmWindow(page.window) : nullptr;
    // The parent check leaves alone a window that has since moved elsewhere, for example to
    // another page.
    if (rec && rec->widget && rec->widget->parentWidget() == page.area) {
      rec->widget->hide();
      // The notebook becomes the parent, so deleting the page area does not delete the window.
      rec->widget->setParent(this, Qt::Widget);
    }
    page.window = 0;
  }

  void paint(QWidget* area) {
    QPalette p = area->palette();
    p.setColor(QPalette::Window, background_);
    area->setPalette(p);
    area->setAutoFillBackground(true);
  }

  void turned(int index, bool notify = true) {
    const ULONG was = current_;
    current_ = (index >= 0 && index < count()) ? pages_[static_cast<std::size_t>(index)].id : 0;
    const Page* page = pageOf(current_);
    status_->setText(page ? pmctl::FromBytes(page->status) : QString());
    // The state above is updated even when quiet; only the notification is held back, also when
    // the id is unchanged or no page is left.
    if (!notify || quiet_ || current_ == was || current_ == 0) return;
    WindowRec* rec = pmctl::RecordOf(this);
    if (!rec) return;
    PAGESELECTNOTIFY change{rec->hwnd, was, current_};
    PmNotifyOwner(*rec, BKN_PAGESELECTED, MPFROMP(&change));
  }

  QTabWidget* tabs_;
  QLabel* status_;
  std::vector<Page> pages_;
  ULONG nextId_ = 1;
  ULONG current_ = 0;
  bool quiet_ = false;
  QColor background_;
};

Notebook* Book(WindowRec& w) { return static_cast<Notebook*>(w.controlState); }

std::string TextArg(MPARAM mp) {
  const char* s = static_cast<const char*>(PVOIDFROMMP(mp));
  return s ? std::string(s) : std::string();
}

QColor ColourOf(LONG index) {
  if (index < CLR_DEFAULT) return QPalette().color(QPalette::Base);  // system colours
  const ULONG rgb = ColorIndexToRgb(index);
  // rgb is 0x00RRGGBB: 0x00ff8000 gives red 255, green 128, blue 0.
  return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// Sizes for anything but major tabs are accepted with TRUE and change nothing. The casts to USHORT
// keep a size above 32767 from turning negative.
MRESULT SetDimensions(Notebook* book, MPARAM mp1, MPARAM mp2) {
  if (USHORT(ULONGFROMMP(mp2)) == BKA_MAJORTAB)
    book->setTabSize(static_cast<USHORT>(SHORT1FROMMP(mp1)), static_cast<USHORT>(SHORT2FROMMP(mp1)));
  return TRUE;
}

MRESULT NotebookMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Notebook* book = Book(w);
  if (!book) return 0;
  const ULONG id = ULONGFROMMP(mp1);
  switch (msg) {
    case BKM_INSERTPAGE: return book->insert(id, static_cast<USHORT>(SHORT2FROMMP(mp2)));
    case BKM_DELETEPAGE: return book->remove(id);
    case BKM_TURNTOPAGE: return book->turnTo(id);
    case BKM_QUERYPAGEID: return book->query(id, static_cast<USHORT>(SHORT1FROMMP(mp2)));
    case BKM_QUERYPAGECOUNT: return MRFROMLONG(book->count());
    case BKM_SETPAGEWINDOWHWND: return book->attach(id, HWNDFROMMP(mp2));
    case BKM_QUERYPAGEWINDOWHWND: { const Page* p = book->pageOf(id); return p ? p->window : 0; }
    case BKM_SETTABTEXT: book->setTabText(id, TextArg(mp2)); return TRUE;
    case BKM_SETSTATUSLINETEXT: book->setStatus(id, TextArg(mp2)); return TRUE;
    case BKM_SETPAGEDATA: { Page* p = book->pageOf(id); if (!p) return FALSE; p->data = mp2; return TRUE; }
    case BKM_QUERYPAGEDATA: { const Page* p = book->pageOf(id); return p ? p->data : 0; }
    case BKM_SETDIMENSIONS: return SetDimensions(book, mp1, mp2);
    case BKM_SETNOTEBOOKCOLORS: book->setBackground(ColourOf(LONGFROMMP(mp1))); return TRUE;
    default: return 0;
  }
}

QWidget* CreateNotebook(WindowRec& w, QWidget* parent) {
  pmctl::NoteGroupStart(parent, w.style);
  auto* book = new Notebook(w.style, parent);
  w.controlState = book;
  return book;
}

// Clears only the pointer; Book() then gives null and later messages return 0.
void DestroyNotebook(WindowRec& w) { w.controlState = nullptr; }
void SetNotebookText(WindowRec& w, const std::string&) {}
std::string GetNotebookText(WindowRec& w) { return {}; }

const ControlClass kNotebookClass{WC_NOTEBOOK, CreateNotebook, NotebookMessage, SetNotebookText, GetNotebookText,
                                  DestroyNotebook};

struct Registrar {
  Registrar() { PmRegisterControlClass(&kNotebookClass); }
} registrar;

}  // namespace
