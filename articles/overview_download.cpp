// LIST OVERVIEW.FMT and one OVER (XOVER) reply into the header file.
#include "articles/overview_download.h"

#include <algorithm>
#include <cstdlib>

#include "articles/overview_sections.h"
#include "data/article_limits.h"
#include "data/text_lines.h"
#include "nntp/overview_format.h"
#include "nntp/reply_codes.h"

namespace {

// The range is empty: there is nothing to read, which is no refusal.
bool IsEmptyRange(int code) {
  return code == nntp::kReplyNoArticleSelected || code == nntp::kReplyNoSuchArticleNumber;
}

bool AskRange(nntp::ServerConnection& conn, OverviewCommand command, long first, long last) {
  const char* word = command == OverviewCommand::Over ? "over" : "xover";
  const bool sent = last >= first ? conn.send("%s %ld-%ld\r\n", word, first, last)
                                  : conn.send("%s %ld-\r\n", word, first);
  conn.limitReplyLines(kMaxHeaderReplyLines);
  return sent;
}

// Tells `progress` how far through the range the articles have come, each
// time the percentage grows; the last step (100) is the caller's. The range
// is taken from the first article that arrives, as a group's low end may lie
// far above the start asked for.
class RangeProgress {
 public:
  RangeProgress(long last, const std::function<void(LONG)>& progress) : last_(last), progress_(progress) {}

  void article(const char* line) {
    if (!progress_) return;
    // Only numbers that fit are counted, so the sums below cannot overflow.
    int number = 0;
    if (!LeadingNumber(line, number) || number < 0) return;
    if (base_ < 0) base_ = number;
    if (number < base_ || last_ < base_) return;
    long long percent = (static_cast<long long>(number) - base_ + 1) * 100 / (last_ - base_ + 1);
    if (percent > kLastStep) percent = kLastStep;
    if (percent <= shown_) return;
    shown_ = static_cast<LONG>(percent);
    progress_(shown_);
  }

 private:
  static constexpr LONG kLastStep = 99;
  long last_;
  const std::function<void(LONG)>& progress_;
  long base_ = -1;
  LONG shown_ = 0;
};

}  // namespace

OverviewCommand FirstOverviewCommand(const nntp::ServerCapabilities& caps) {
  if (!caps.listed) return OverviewCommand::Xover;
  return caps.over ? OverviewCommand::Over : OverviewCommand::None;
}

OverviewRead ReadOverviewSections(nntp::ServerConnection& conn, OverviewCommand command, long first,
                                  long last, TextFile& header, ArticleReferences* references,
                                  KeptThreadRecords* kept, const std::function<void(LONG)>& progress) {
  if (command == OverviewCommand::None) return OverviewRead::NotOffered;
  nntp::OverviewFormat format;
  if (!nntp::AskOverviewFormat(conn, format)) return OverviewRead::Lost;
  const std::size_t articles =
      last >= first ? static_cast<std::size_t>(
                          std::min<long long>(static_cast<long long>(last) - first + 1, kMaxArticles))
                    : 0;
  if (!AskRange(conn, command, first, last)) return OverviewRead::Lost;
  // The room for the sorts' articles is made while the server looks them up.
  if (kept && articles > 0) kept->reserve(articles);
  if (!conn.readLine()) return OverviewRead::Lost;
  const int code = nntp::ReplyNumber(conn.line);
  if (code != nntp::kReplyOverviewFollows && !IsEmptyRange(code)) {
    if (kept) *kept = KeptThreadRecords{};  // the room goes back: another way reads the headers
    return OverviewRead::NotOffered;
  }
  OverviewSections sections(format, header, references, kept);
  if (articles > 0) sections.reserve(articles);
  if (code != nntp::kReplyOverviewFollows) {
    sections.finish();
    return OverviewRead::Read;
  }
  RangeProgress shown(last, progress);
  const bool ended = ReadOverviewReply(conn, sections, [&](const char* line) { shown.article(line); });
  return ended ? OverviewRead::Read : OverviewRead::Lost;
}
