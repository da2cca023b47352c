/*
 * Turns the text of an article's date into seconds since 1970-01-01 00:00 UTC, or -1 when it
 * cannot be read. The text is split into words, which are then taken in a fixed order: an optional
 * day name, day, month, year, time and an optional zone. The calendar date becomes a day count,
 * the time is added and the zone's offset subtracted. Everything is computed here, without the C
 * library's time functions or the machine's time zone.
 */
#include "articles/article_date.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty string is not a number, so callers need no separate test for a missing part.
bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects text that has passed IsDigits; other characters would be added in as if they were
// digits.
long Number(std::string_view s) {
  long n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, long m, long d) {
  // January and February count as the end of the year before, which puts the leap day last.
  // 1970-01-01 becomes year 1969, day 306, and the result is 0.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // With March as month 0, this gives the days before the month: April (31) from 155 / 5, May (61)
  // from 308 / 5.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Compares three letters regardless of case, so "Sep", "SEPT" and "September" all give 9. 0 means
// no month.
int MonthOf(std::string_view word) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (Lower(word[0]) == kMonths[m][0] && Lower(word[1]) == kMonths[m][1] && Lower(word[2]) == kMonths[m][2])
      return m + 1;
  return 0;
}

// The zone's offset east of UTC in minutes; false for an unknown zone.
bool ZoneOffset(std::string_view zone, long& minutes) {
  // The digits are hours and minutes, not one number: "+0530" gives 330, "-0500" gives -300.
  if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-') && IsDigits(zone.substr(1))) {
    minutes = Number(zone.substr(1, 2)) * 60 + Number(zone.substr(3, 2));
    if (zone[0] == '-') minutes = -minutes;
    return true;
  }
  std::string z;
  for (char c : zone) z.push_back(Lower(c));
  static const struct { const char* name; long minutes; } kZones[] = {
      {"ut", 0}, {"utc", 0}, {"gmt", 0}, {"z", 0}, {"est", -300}, {"edt", -240},
      {"cst", -360}, {"cdt", -300}, {"mst", -420}, {"mdt", -360}, {"pst", -480}, {"pdt", -420}};
  for (const auto& k : kZones)
    if (z == k.name) {
      minutes = k.minutes;
      return true;
    }
  return false;
}

}  // namespace

long long ParseArticleDate(std::string_view text) {
  // Words, with commas and comments taken out.
  std::vector<std::string_view> words;
  int comment = 0;
  std::size_t start = std::string_view::npos;
  // Runs one step past the end with a space in hand, so the last word is closed like the others.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    // Inside parentheses every character counts as a gap, so a comment leaves no words; the depth
    // count allows nested ones.
    const bool gap = c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')' || comment > 0;
    if (c == '(') ++comment;
    if (gap || c == '\r' || c == '\n') {
      if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
      if (c == ')' && comment > 0) --comment;
      continue;
    }
    if (start == std::string_view::npos) start = i;
  }
  std::size_t k = 0;
  if (k < words.size() && !IsDigits(words[k])) ++k;  // the day name
  if (words.size() < k + 4) return -1;  // day, month, year, time
  if (!IsDigits(words[k])) return -1;
  const long day = Number(words[k++]);
  if (k >= words.size()) return -1;
  const int month = MonthOf(words[k++]);
  if (month == 0 || k >= words.size() || !IsDigits(words[k])) return -1;
  long long year = Number(words[k]);
  // Short years: 49 becomes 2049, 50 becomes 1950 and a three-digit 100 becomes 2000. Four digits
  // stand as written.
  if (words[k].size() <= 2) year += year < 50 ? 2000 : 1900;
  else if (words[k].size() == 3) year += 1900;
  ++k;
  if (k >= words.size()) return -1;
  const std::string_view time = words[k++];
  long hms[3] = {0, 0, 0};
  int parts = 0;
  for (std::size_t a = 0; a <= time.size() && parts < 3;) {
    // The last part has no colon after it; find then returns npos, and min turns that into the end
    // of the text.
    const std::size_t b = std::min(time.find(':', a), time.size());
    const std::string_view part = time.substr(a, b - a);
    if (!IsDigits(part) || part.size() > 2) return -1;
    hms[parts++] = Number(part);
    a = b + 1;
    if (b == time.size()) break;
  }
  // Seconds may be left out, hours and minutes may not. Second 60 is let through for leap seconds
  // and counts as the start of the next minute.
  if (parts < 2 || day < 1 || day > 31 || hms[0] > 23 || hms[1] > 59 || hms[2] > 60) return -1;
  long offset = 0;
  if (k < words.size() && !ZoneOffset(words[k], offset)) offset = 0;  // unknown: as UTC
  // Local time east of UTC is ahead, so its offset is subtracted: "1 Jan 1970 02:00 +0200" gives
  // 7200 - 7200 = 0.
  return DaysFromCivil(year, month, day) * 86400 + hms[0] * 3600 + hms[1] * 60 + hms[2] -
         static_cast<long long>(offset) * 60;
}
