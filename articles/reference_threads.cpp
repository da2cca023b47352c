#include "articles/reference_threads.h"

#include "articles/article_date.h"
#include "platform/pm/pm.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kNoParent = -1;

struct Node {
  long number = 0;
  long long when = 0;  // the date, or the one of the article before it
  int parent = kNoParent;
  bool reply = false;  // has references or a reply prefix
  std::vector<int> children;
};

// The message ids of a References value, oldest first.
std::vector<std::string_view> MessageIds(std::string_view text) {
  std::vector<std::string_view> ids;
  std::size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::size_t end = text.find('>', i);
    if (end == std::string_view::npos) break;
    ids.push_back(text.substr(i, end - i + 1));
    i = end + 1;
  }
  return ids;
}

std::string_view FirstMessageId(std::string_view text) {
  const std::vector<std::string_view> ids = MessageIds(text);
  return ids.empty() ? std::string_view() : ids.front();
}

// Dates of the articles; an article without one takes the date of the
// article numbered just below it, so the order stays that of arrival.
void SetWhen(std::vector<Node>& nodes, const std::vector<long long>& dates) {
  std::vector<int> byNumber(nodes.size());
  std::iota(byNumber.begin(), byNumber.end(), 0);
  std::sort(byNumber.begin(), byNumber.end(),
            [&](int a, int b) { return nodes[a].number < nodes[b].number; });
  long long last = 0;
  for (int k : byNumber) {
    if (dates[k] >= 0) last = dates[k];
    nodes[k].when = last;
  }
}

// A References chain that runs round (A names B, B names A) would leave a
// loop without a root: the link that closes a loop is cut.
void CutLoops(std::vector<Node>& nodes) {
  enum : char { Unseen, OnPath, Done };
  std::vector<char> state(nodes.size(), Unseen);
  std::vector<int> path;
  for (std::size_t start = 0; start < nodes.size(); ++start) {
    int k = static_cast<int>(start);
    path.clear();
    while (k != kNoParent && state[k] == Unseen) {
      state[k] = OnPath;
      path.push_back(k);
      k = nodes[k].parent;
    }
    if (k != kNoParent && state[k] == OnPath) nodes[path.back()].parent = kNoParent;
    for (int p : path) state[p] = Done;
  }
}

// Articles whose parents are missing join the earliest thread start of the
// same subject; one that is not a reply is preferred.
void JoinBySubject(std::vector<Node>& nodes, const ThreadRecords& records) {
  std::unordered_map<std::string_view, int> leader;
  std::vector<int> roots;
  for (std::size_t k = 0; k < nodes.size(); ++k)
    if (nodes[k].parent == kNoParent) roots.push_back(static_cast<int>(k));
  auto earlier = [&](int a, int b) {
    if (nodes[a].reply != nodes[b].reply) return !nodes[a].reply;
    if (nodes[a].when != nodes[b].when) return nodes[a].when < nodes[b].when;
    return nodes[a].number < nodes[b].number;
  };
  for (int k : roots) {
    auto [it, added] = leader.emplace(records[k].key(), k);
    if (!added && earlier(k, it->second)) it->second = k;
  }
  for (int k : roots) {
    if (!nodes[k].reply) continue;
    const int to = leader[records[k].key()];
    if (to != k) nodes[k].parent = to;
  }
}

}  // namespace

void OrderByReferences(ThreadRecords& records, const ArticleReferences& fields) {
  const std::size_t n = records.size();
  std::vector<Node> nodes(n);
  std::vector<long long> dates(n, -1);
  std::vector<std::string> references(n);
  std::unordered_map<std::string, int> byId;
  for (std::size_t k = 0; k < n; ++k) {
    Node& node = nodes[k];
    node.number = std::atol(std::string(records[k].number()).c_str());
    ArticleThreadFields f;
    if (fields.findFields(node.number, f)) {
      dates[k] = ParseArticleDate(f.date);
      references[k] = std::string(f.references);
      const std::string_view id = FirstMessageId(f.messageId);
      if (!id.empty()) byId.emplace(std::string(id), static_cast<int>(k));
    }
    node.reply = !MessageIds(references[k]).empty() || records[k].threadDepth > 0;
  }
  SetWhen(nodes, dates);
  // The parent: the newest of the references that the group holds.
  for (std::size_t k = 0; k < n; ++k) {
    const std::vector<std::string_view> ids = MessageIds(references[k]);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      const auto found = byId.find(std::string(*it));
      if (found == byId.end() || found->second == static_cast<int>(k)) continue;
      nodes[k].parent = found->second;
      break;
    }
  }
  CutLoops(nodes);
  JoinBySubject(nodes, records);

  auto before = [&](int a, int b) {
    if (nodes[a].when != nodes[b].when) return nodes[a].when < nodes[b].when;
    return nodes[a].number < nodes[b].number;
  };
  std::vector<int> roots;
  for (std::size_t k = 0; k < n; ++k) {
    if (nodes[k].parent == kNoParent) roots.push_back(static_cast<int>(k));
    else nodes[nodes[k].parent].children.push_back(static_cast<int>(k));
  }
  std::sort(roots.begin(), roots.end(), before);
  for (Node& node : nodes) std::sort(node.children.begin(), node.children.end(), before);

  // Depth first without recursion: a chain of replies may be as long as the
  // group, far deeper than a worker's stack would allow.
  std::vector<std::uint32_t> ordered;
  ordered.reserve(n);
  std::vector<std::pair<int, int>> stack;  // node, depth
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, 0);
  while (!stack.empty()) {
    const auto [k, depth] = stack.back();
    stack.pop_back();
    ordered.push_back(static_cast<std::uint32_t>(k));
    records[k].threadDepth = depth;
    const std::vector<int>& children = nodes[k].children;
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, depth + 1);
  }
  records.reorder(ordered);
}

namespace {

// Reads the header file (or takes the kept articles) and orders it.
bool ReadAndOrder(const char* headerFile, KeptThreadRecords* kept, const ArticleReferences& fields,
                  HWND statusLine, ThreadRecords& records, bool* fromKept) {
  if (!ReadRecordsToSort(headerFile, kept, statusLine, records, fromKept)) return false;
  OrderByReferences(records, fields);
  return true;
}

void DoneSorting(HWND statusLine) {
  if (statusLine) WinPostWindowText(statusLine, "Done Sorting.");
}

}  // namespace

void ReferenceThreadSortFiles(const char* headerFile, const char* sortFile,
                              const ArticleReferences& fields, HWND statusLine) {
  ThreadRecords records;
  bool fromKept;
  if (!ReadAndOrder(headerFile, nullptr, fields, statusLine, records, &fromKept)) return;
  if (!records.empty()) WriteSortFile(sortFile, records, true);
  DoneSorting(statusLine);
}

namespace {

bool OrderToTable(const char* headerFile, const char* sortFile, const ArticleReferences& fields,
                  HWND statusLine, std::vector<ArticleRecord>* table, KeptThreadRecords* kept,
                  SortFileWriting* pending) {
  ThreadRecords records;
  bool fromKept;
  if (!ReadAndOrder(headerFile, kept, fields, statusLine, records, &fromKept)) return false;
  const bool made =
      !records.empty() && WriteSortFileAndTable(sortFile, records, true, fromKept, table, {}, pending);
  DoneSorting(statusLine);
  return made;
}

}  // namespace

bool ReferenceThreadSortToTable(const char* headerFile, const char* sortFile,
                                const ArticleReferences& fields, HWND statusLine,
                                std::vector<ArticleRecord>& table, KeptThreadRecords* kept) {
  return OrderToTable(headerFile, sortFile, fields, statusLine, &table, kept, nullptr);
}

bool ReferenceThreadSortToArticleTable(const char* headerFile, const char* sortFile,
                                       const ArticleReferences& fields, HWND statusLine,
                                       KeptThreadRecords* kept, SortFileWriting& writing) {
  return OrderToTable(headerFile, sortFile, fields, statusLine, nullptr, kept, &writing);
}
