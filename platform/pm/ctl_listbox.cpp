// The list box control: a QListView over a model that keeps every item's
// bytes exactly as given. Lists reach 50,000 names, so items live in a slab
// and the order is a vector of slab indices: an insertion in the middle
// moves four bytes per item, and the view lays out uniform rows without
// asking each item for its size.
#include "platform/pm/ctl_support.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct Item {
  std::string text;
  ULONG handle = 0;
};

bool ByteLess(const std::string& a, const std::string& b) { return a.compare(b) < 0; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualFold(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The LM_SEARCHSTRING match. Without LSS_SUBSTRING or LSS_PREFIX the item
// must equal the text; letter case (ASCII only) is ignored unless
// LSS_CASESENSITIVE is given.
bool Matches(const std::string& item, const std::string& pattern, USHORT flags) {
  const bool exactCase = flags & LSS_CASESENSITIVE;
  auto same = [&](const char* at) {
    return exactCase ? std::memcmp(at, pattern.data(), pattern.size()) == 0
                     : EqualFold(at, pattern.data(), pattern.size());
  };
  if (flags & LSS_SUBSTRING) {
    if (pattern.size() > item.size()) return false;
    for (std::size_t at = 0; at + pattern.size() <= item.size(); ++at)
      if (same(item.data() + at)) return true;
    return false;
  }
  if (flags & LSS_PREFIX) return pattern.size() <= item.size() && same(item.data());
  return pattern.size() == item.size() && same(item.data());
}

class ListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
  }
  // The view asks for every row's index each time it lays the list out;
  // answered without the two virtual calls of the general check.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    const bool inside = !parent.isValid() && column == 0 && row >= 0 && row < static_cast<int>(order_.size());
    return inside ? createIndex(row, 0) : QModelIndex();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return pmctl::FromBytes(at(index.row()).text);
  }

  LONG count() const { return static_cast<LONG>(order_.size()); }
  bool valid(LONG row) const { return row >= 0 && row < count(); }
  const Item& at(LONG row) const { return slab_[order_[static_cast<std::size_t>(row)]]; }
  Item& at(LONG row) { return slab_[order_[static_cast<std::size_t>(row)]]; }
  std::size_t longest() const { return longest_; }

  // Where a new item goes in sorted order: after its equals when ascending;
  // descending is the exact mirror (before its equals), so a descending list
  // always reads as the ascending one backwards.
  LONG sortedPlace(const std::string& text, bool descending) const {
    auto textOf = [this](std::uint32_t slot) -> const std::string& { return slab_[slot].text; };
    if (!descending) {
      auto it = std::upper_bound(order_.begin(), order_.end(), text,
                                 [&](const std::string& t, std::uint32_t s) { return ByteLess(t, textOf(s)); });
      return static_cast<LONG>(it - order_.begin());
    }
    auto it = std::lower_bound(order_.begin(), order_.end(), text,
                               [&](std::uint32_t s, const std::string& t) { return ByteLess(t, textOf(s)); });
    return static_cast<LONG>(it - order_.begin());
  }

  LONG insert(LONG row, std::string text) {
    beginInsertRows({}, row, row);
    order_.insert(order_.begin() + row, store(std::move(text)));
    endInsertRows();
    return row;
  }

  // Unsorted batch: one contiguous block at `row`.
  void insertBlock(LONG row, std::vector<std::string>& texts) {
    if (texts.empty()) return;
    std::vector<std::uint32_t> added;
    added.reserve(texts.size());
    for (auto& t : texts) added.push_back(store(std::move(t)));
    beginInsertRows({}, row, row + static_cast<int>(added.size()) - 1);
    order_.insert(order_.begin() + row, added.begin(), added.end());
    endInsertRows();
  }

  // Sorted batch, as if each item had been inserted sorted one after the
  // other: the batch is sorted stably and merged. The new rows arrive as one
  // block at the end and are then moved into place as a layout change, so
  // selections on the old items follow them.
  void insertSorted(std::vector<std::string>& texts, bool descending) {
    if (texts.empty()) return;
    std::vector<std::uint32_t> batch;
    batch.reserve(texts.size());
    for (auto& t : texts) batch.push_back(store(std::move(t)));
    auto less = [this](std::uint32_t a, std::uint32_t b) { return ByteLess(slab_[a].text, slab_[b].text); };
    std::stable_sort(batch.begin(), batch.end(), less);
    if (descending) std::reverse(batch.begin(), batch.end());
    const int oldCount = rowCount();
    beginInsertRows({}, oldCount, oldCount + static_cast<int>(batch.size()) - 1);
    order_.insert(order_.end(), batch.begin(), batch.end());
    endInsertRows();
    if (oldCount == 0) return;  // the sorted block is the whole list
    emit layoutAboutToBeChanged();
    std::vector<std::uint32_t> merged;
    merged.reserve(order_.size());
    std::vector<int> newRow(order_.size());
    std::size_t i = 0, j = 0;
    const std::size_t n = static_cast<std::size_t>(oldCount), k = batch.size();
    while (i < n || j < k) {
      bool takeOld;
      if (i == n) takeOld = false;
      else if (j == k) takeOld = true;
      // Ascending: old equals stay ahead of new ones; descending mirrors it.
      else if (!descending) takeOld = !less(batch[j], order_[i]);
      else takeOld = less(batch[j], order_[i]);
      if (takeOld) { newRow[i] = static_cast<int>(merged.size()); merged.push_back(order_[i++]); }
      else { newRow[n + j] = static_cast<int>(merged.size()); merged.push_back(batch[j++]); }
    }
    order_.swap(merged);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from) to.append(index(newRow[static_cast<std::size_t>(idx.row())], 0));
    changePersistentIndexList(from, to);
    emit layoutChanged();
  }

  void remove(LONG row) {
    beginRemoveRows({}, row, row);
    const std::uint32_t slot = order_[static_cast<std::size_t>(row)];
    order_.erase(order_.begin() + row);
    slab_[slot] = Item{};
    free_.push_back(slot);
    endRemoveRows();
  }

  // The list is empty at once; its items' memory is released when the loop
  // next has nothing else to do. Freeing tens of thousands of texts takes
  // a millisecond or so, and a list is emptied just before a worker is
  // started to fill it again, which then need not wait for it.
  void clear() {
    beginResetModel();
    order_.clear();
    if (retired_.empty())
      retired_.swap(slab_);
    else
      retired_.insert(retired_.end(), std::make_move_iterator(slab_.begin()),
                      std::make_move_iterator(slab_.end()));
    slab_.clear();
    free_.clear();
    longest_ = 0;
    endResetModel();
    if (!retired_.empty() && !releasePending_) {
      releasePending_ = true;
      QTimer::singleShot(0, this, [this] {
        releasePending_ = false;
        std::vector<Item>().swap(retired_);
      });
    }
  }

  void setText(LONG row, std::string text) {
    longest_ = std::max(longest_, text.size());
    at(row).text = std::move(text);
    const QModelIndex idx = index(row, 0);
    emit dataChanged(idx, idx, {Qt::DisplayRole});
  }

 private:
  std::uint32_t store(std::string text) {
    longest_ = std::max(longest_, text.size());
    if (!free_.empty()) {
      const std::uint32_t slot = free_.back();
      free_.pop_back();
      slab_[slot].text = std::move(text);
      return slot;
    }
    slab_.push_back(Item{std::move(text), 0});
    return static_cast<std::uint32_t>(slab_.size() - 1);
  }

  std::vector<Item> slab_;
  std::vector<Item> retired_;  // emptied items whose memory is not yet released
  bool releasePending_ = false;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> free_;
  std::size_t longest_ = 0;  // bytes of the longest item so far: the row width
};

bool IsPlainRow(const QStyleOptionViewItem& opt) {
  constexpr auto kOther = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration |
                          QStyleOptionViewItem::HasCheckIndicator;
  return opt.showDecorationSelected && !opt.text.isEmpty() && !(opt.features & kOther) &&
         !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) && opt.textElideMode == Qt::ElideNone &&
         !opt.text.contains(QChar::LineSeparator);
}

// The pen the style draws an item's text with.
QColor TextColor(const QStyleOptionViewItem& opt) {
  QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
  return opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

// Every row is as wide as the longest item (or the view, if wider), so the
// selection bar spans the row and the horizontal scroll bar reaches the end
// of long items - without measuring each item.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(QListView* view, const ListModel* model) : QStyledItemDelegate(view), view_(view), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetrics& fm = option.fontMetrics;
    const int textWidth = fm.horizontalAdvance(QLatin1Char('M')) * static_cast<int>(model_->longest()) + 8;
    const int width = std::max(textWidth, view_->viewport()->width());
    return QSize(width, fm.height() + 2);
  }

  // The style lays an item's text out four or five times per paint (for the
  // check, icon and text rectangles, for eliding, for drawing). A plain row
  // - selected across its whole width, one line, no icon, check box,
  // wrapping or eliding - is drawn by the style with a space for its text,
  // which leaves every rectangle where the text puts it, and the text is then
  // laid out once and drawn where the style draws it. The current item of a
  // focused list keeps the style's own way: its focus frame goes over the
  // text.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!IsPlainRow(opt)) {
      style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
      return;
    }
    const QString text = opt.text;
    opt.text = QStringLiteral(" ");
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(TextColor(opt));
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(text, opt.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QSize size = layout.boundingRect().size().toSize();
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, opt.displayAlignment, size, textRect);
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
  }

 private:
  QListView* view_;
  const ListModel* model_;
};

class ListBox : public QListView {
 public:
  ListBox(ULONG style, QWidget* parent) : QListView(parent), model_(this) {
    setModel(&model_);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RowDelegate(this, &model_));
    setHorizontalScrollBarPolicy((style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if ((style & LS_MULTIPLESEL) && (style & LS_EXTENDEDSEL)) setSelectionMode(ExtendedSelection);
    else if (style & LS_MULTIPLESEL) setSelectionMode(MultiSelection);
    else setSelectionMode(SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { notify(LN_SELECT); });
  }

  ListModel& items() { return model_; }

  LONG topIndex() {
    if (model_.count() == 0) return LIT_NONE;
    const QModelIndex top = indexAt(QPoint(1, 1));
    if (top.isValid() && viewport()->height() > 0) return top.row();
    return std::min(pendingTop_ < 0 ? 0 : pendingTop_, model_.count() - 1);
  }
  void setTopIndex(LONG row) {
    pendingTop_ = row;
    applyTop();
  }

  MRESULT notify(USHORT code) {
    WindowRec* rec = pmctl::RecordOf(this);
    return rec ? PmNotifyOwner(*rec, code, MPFROMHWND(rec->hwnd)) : 0;
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      e->accept();
      notify(LN_ENTER);
      return;
    }
    QListView::keyPressEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) { e->ignore(); return; }
    QListView::mouseDoubleClickEvent(e);
    if (indexAt(e->position().toPoint()).isValid()) notify(LN_ENTER);
  }
  // Button 2 belongs to the owner (pop-up menus) and must not move the
  // selection: let it go on to the parent.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) { e->ignore(); return; }
    QListView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) { e->ignore(); return; }
    QListView::mouseReleaseEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override { e->ignore(); }
  // A list placed with size 0 cannot scroll; the top item asked for then is
  // applied once it has room.
  void resizeEvent(QResizeEvent* e) override {
    QListView::resizeEvent(e);
    if (pendingTop_ >= 0) applyTop();
  }

 private:
  void applyTop() {
    if (!model_.valid(pendingTop_)) return;
    scrollTo(model_.index(pendingTop_, 0), PositionAtTop);
  }

  ListModel model_;
  LONG pendingTop_ = -1;
};

ListBox* View(WindowRec& w) { return static_cast<ListBox*>(w.controlState); }

// A PM-sized copy into the caller's buffer: at most size - 1 bytes and a
// terminator; returns the bytes copied.
LONG CopyOut(const std::string& text, char* buffer, LONG size) {
  if (!buffer || size <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

std::string TextArg(MPARAM mp) {
  const char* s = static_cast<const char*>(PVOIDFROMMP(mp));
  return s ? std::string(s) : std::string();
}

MRESULT InsertItem(ListBox* box, MPARAM mp1, MPARAM mp2) {
  ListModel& m = box->items();
  const LONG where = pmctl::IndexArg(mp1);
  std::string text = TextArg(mp2);
  LONG row;
  if (where == LIT_SORTASCENDING) row = m.sortedPlace(text, false);
  else if (where == LIT_SORTDESCENDING) row = m.sortedPlace(text, true);
  else if (where < 0 || where > m.count()) row = m.count();
  else row = where;
  return MRFROMLONG(m.insert(row, std::move(text)));
}

MRESULT InsertMany(ListBox* box, MPARAM mp1, MPARAM mp2) {
  const auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  const auto* texts = static_cast<const char* const*>(PVOIDFROMMP(mp2));
  if (!info || !texts) return 0;
  std::vector<std::string> batch;
  batch.reserve(info->ulItemCount);
  for (ULONG i = 0; i < info->ulItemCount; ++i) batch.emplace_back(texts[i] ? texts[i] : "");
  ListModel& m = box->items();
  const LONG where = info->lItemIndex;
  if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING)
    m.insertSorted(batch, where == LIT_SORTDESCENDING);
  else
    m.insertBlock((where < 0 || where > m.count()) ? m.count() : where, batch);
  return MRFROMLONG(static_cast<LONG>(info->ulItemCount));
}

// From the item after `start` (LIT_FIRST: from the first), wrapping round
// to `start` itself.
MRESULT Search(ListBox* box, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  const LONG start = pmctl::IndexFromShort(SHORT2FROMMP(mp1));
  const std::string pattern = TextArg(mp2);
  ListModel& m = box->items();
  const LONG n = m.count();
  if (n == 0) return MRFROMLONG(LIT_NONE);
  const LONG first = (start < 0 || start >= n) ? 0 : start + 1;
  for (LONG k = 0; k < n; ++k) {
    const LONG row = (first + k) % n;
    if (Matches(m.at(row).text, pattern, flags)) return MRFROMLONG(row);
  }
  return MRFROMLONG(LIT_NONE);
}

MRESULT SelectItem(ListBox* box, MPARAM mp1, MPARAM mp2) {
  const LONG row = pmctl::IndexArg(mp1);
  QItemSelectionModel* sel = box->selectionModel();
  ListModel& m = box->items();
  if (row == LIT_NONE) {
    sel->clearSelection();
    return TRUE;
  }
  if (!m.valid(row)) return FALSE;
  const QModelIndex idx = m.index(row, 0);
  if (mp2) {
    const auto mode = box->selectionMode() == QAbstractItemView::SingleSelection
                          ? QItemSelectionModel::ClearAndSelect
                          : QItemSelectionModel::Select;
    sel->select(idx, mode);
    sel->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
  } else {
    sel->select(idx, QItemSelectionModel::Deselect);
  }
  return TRUE;
}

// The first selected item after `previous` (LIT_FIRST: the first one),
// found from the selection ranges so a long list is not walked.
MRESULT QuerySelection(ListBox* box, MPARAM mp1) {
  const LONG previous = pmctl::IndexArg(mp1);
  const LONG after = previous < 0 ? 0 : previous + 1;
  LONG best = -1;
  for (const QItemSelectionRange& r : box->selectionModel()->selection()) {
    if (r.bottom() < after) continue;
    const LONG candidate = std::max<LONG>(r.top(), after);
    if (best < 0 || candidate < best) best = candidate;
  }
  return MRFROMLONG(best < 0 ? LIT_NONE : best);
}

MRESULT QueryText(ListBox* box, MPARAM mp1, MPARAM mp2) {
  const LONG row = pmctl::IndexFromShort(SHORT1FROMMP(mp1));
  const LONG size = static_cast<USHORT>(SHORT2FROMMP(mp1));
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  ListModel& m = box->items();
  if (!m.valid(row)) return MRFROMLONG(CopyOut(std::string(), buffer, size));
  return MRFROMLONG(CopyOut(m.at(row).text, buffer, size));
}

// The view would hand the selection of a single-selection list on to a
// neighbour of the deleted current item; the cursor moves there first, so
// the deletion takes the item's selection with it and selects nothing else.
MRESULT DeleteItem(ListBox* box, LONG row) {
  ListModel& m = box->items();
  if (!m.valid(row)) return MRFROMLONG(m.count());
  QItemSelectionModel* sel = box->selectionModel();
  if (sel->currentIndex().row() == row) {
    const LONG next = m.valid(row + 1) ? row + 1 : row - 1;
    sel->setCurrentIndex(m.valid(next) ? m.index(next, 0) : QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  m.remove(row);
  return MRFROMLONG(m.count());
}

MRESULT ListMessage(WindowRec& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListBox* box = View(w);
  if (!box) return 0;
  ListModel& m = box->items();
  const LONG row = pmctl::IndexArg(mp1);
  switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMLONG(m.count());
    case LM_INSERTITEM: return InsertItem(box, mp1, mp2);
    case LM_INSERTMULTITEMS: return InsertMany(box, mp1, mp2);
    case LM_DELETEITEM: return DeleteItem(box, row);
    case LM_DELETEALL: m.clear(); return TRUE;
    case LM_SELECTITEM: return SelectItem(box, mp1, mp2);
    case LM_QUERYSELECTION: return QuerySelection(box, mp1);
    case LM_SETITEMTEXT: if (!m.valid(row)) return FALSE; m.setText(row, TextArg(mp2)); return TRUE;
    case LM_QUERYITEMTEXTLENGTH: return MRFROMLONG(m.valid(row) ? LONG(m.at(row).text.size()) : LIT_ERROR);
    case LM_QUERYITEMTEXT: return QueryText(box, mp1, mp2);
    case LM_SETITEMHANDLE: if (!m.valid(row)) return FALSE; m.at(row).handle = ULONGFROMMP(mp2); return TRUE;
    case LM_QUERYITEMHANDLE: return m.valid(row) ? MRESULT(m.at(row).handle) : 0;
    case LM_SEARCHSTRING: return Search(box, mp1, mp2);
    case LM_SETTOPINDEX: if (!m.valid(row)) return FALSE; box->setTopIndex(row); return TRUE;
    case LM_QUERYTOPINDEX: return MRFROMLONG(box->topIndex());
    case LM_SETITEMHEIGHT: return TRUE;
    case LM_SETITEMWIDTH: return TRUE;
    default: return 0;
  }
}

QWidget* CreateList(WindowRec& w, QWidget* parent) {
  pmctl::NoteGroupStart(parent, w.style);
  auto* box = new ListBox(w.style, parent);
  w.controlState = box;
  return box;
}

// The list is the widget itself, which the table deletes.
void DestroyList(WindowRec& w) { w.controlState = nullptr; }
void SetListText(WindowRec&, const std::string&) {}
std::string GetListText(WindowRec&) { return {}; }

const ControlClass kListBoxClass{WC_LISTBOX, CreateList, ListMessage, SetListText, GetListText, DestroyList};

struct Registrar {
  Registrar() { PmRegisterControlClass(&kListBoxClass); }
} registrar;

}  // namespace
