// The overview reply, line by line, into the header file's sections.
#include "articles/overview_sections.h"

#include <algorithm>
#include <cstring>

namespace {

// The subject lines are written in blocks of about this size rather than
// one write per article.
constexpr std::size_t kSubjectBlockBytes = 64 * 1024;
// A line is kept up to this length; the rest of a longer one is dropped (no
// field the sections take comes near it).
constexpr std::size_t kMaxLineBytes = 64 * 1024;

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A "full" field carries its header name: "Xref: host group:1".
std::string_view WithoutHeaderName(std::string_view value) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return value;
  value.remove_prefix(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return value;
}

void AppendSectionLine(std::string& to, std::string_view number, std::string_view value) {
  to.append(number);
  to.push_back(' ');
  to.append(value);
  to.append("\r\n");
}

}  // namespace

OverviewSections::OverviewSections(const nntp::OverviewFormat& format, TextFile& out,
                                   ArticleReferences* references, KeptThreadRecords* kept)
    : format_(format), out_(out), references_(references), kept_(kept) {
  lastPosition_ = std::max({format_.subject.position, format_.from.position, format_.lines.position,
                            references_ ? format_.references.position : 0,
                            references_ ? format_.messageId.position : 0,
                            references_ ? format_.date.position : 0});
  subjects_.reserve(kSubjectBlockBytes + kSubjectBlockBytes / 4);
  subjects_.append(kSubjectSectionStatus);
}

void OverviewSections::take(std::string_view piece) {
  const bool ends = !piece.empty() && piece.back() == '\n';
  if (pending_.empty() && ends) {
    takeLine(piece);
    return;
  }
  pending_.append(piece.substr(0, kMaxLineBytes - std::min(kMaxLineBytes, pending_.size())));
  if (ends) {
    takeLine(pending_);
    pending_.clear();
  }
}

void OverviewSections::takeLine(std::string_view line) {
  line = WithoutLineEnd(line);
  // Multi-line replies double a leading dot.
  if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
  // Fields 0 (the article number) up to the last one wanted; a line with
  // fewer fields leaves the rest empty.
  constexpr int kMaxFields = 64;
  std::string_view fields[kMaxFields];
  const int wanted = std::min(lastPosition_, kMaxFields - 1);
  int found = 0;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields[found++] = line.substr(0, tab);
    if (tab == std::string_view::npos || found > wanted) break;
    line.remove_prefix(tab + 1);
  }
  auto value = [&](const nntp::OverviewField& f) {
    if (f.position <= 0 || f.position >= found) return std::string_view();
    return f.full ? WithoutHeaderName(fields[f.position]) : fields[f.position];
  };
  const std::string_view number = fields[0];
  const std::size_t subjectAt = subjects_.size(), fromAt = authors_.size(), linesAt = lines_.size();
  AppendSectionLine(subjects_, number, value(format_.subject));
  AppendSectionLine(authors_, number, value(format_.from));
  AppendSectionLine(lines_, number, value(format_.lines));
  if (kept_) {
    kept_->add(std::string_view(subjects_).substr(subjectAt), std::string_view(authors_).substr(fromAt),
               std::string_view(lines_).substr(linesAt));
  }
  if (references_)
    references_->add(number, value(format_.references), value(format_.messageId), value(format_.date));
  ++articles_;
  if (subjects_.size() >= kSubjectBlockBytes) {
    out_.write(subjects_.data(), subjects_.size());
    subjects_.clear();
  }
}

void OverviewSections::finish() {
  if (finished_) return;
  finished_ = true;
  if (!pending_.empty()) takeLine(pending_);
  pending_.clear();
  subjects_.append(".\r\n");
  out_.write(subjects_.data(), subjects_.size());
  out_.puts(kFromSectionStatus);
  out_.write(authors_.data(), authors_.size());
  out_.puts(".\r\n");
  out_.puts(kLinesSectionStatus);
  out_.write(lines_.data(), lines_.size());
  out_.puts(".\r\n");
  if (kept_) kept_->finish();
}

bool ReadOverviewReply(nntp::ServerConnection& conn, OverviewSections& sections,
                       const std::function<void(const char*)>& onLine) {
  bool ended = false;
  while (conn.readLine()) {
    if (!conn.lineIsContinuation()) {
      if (nntp::IsTerminatorLine(conn.line)) {
        ended = true;
        break;
      }
      if (onLine) onLine(conn.line);
    }
    sections.take(conn.line);
  }
  sections.finish();
  return ended;
}
