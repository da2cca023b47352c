/*
 * Turns the body of an article into the text to display: one text part, decoded, with the
 * remaining parts named on attachment lines. DecodeBodyForDisplay cuts the body into lines and
 * hands them to Render, which splits multipart bodies with SplitParts and calls itself on each
 * part. TextOfPart undoes the transfer encoding, joins flowed lines and converts to UTF-8, in that
 * order. The lines handed down are views into the caller's body, so it must stay unchanged until
 * the call returns.
 */
#include "articles/mime_body.h"

#include "data/encoded_words.h"
#include "data/transfer_encoding.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kCrLf[] = "\r\n";
// Multipart articles nest (mixed around alternative); deeper ones are not
// taken apart, so a hostile article cannot recurse without end.
constexpr int kMaxPartDepth = 8;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The lines of a text, each without its line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    lines.push_back(WithoutLineEnd(line));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

// RFC 2231's "charset''text" with %XY escapes, as file names come.
std::string ExtendedValue(std::string_view value) {
  const std::size_t first = value.find('\'');
  const std::size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
  if (second == std::string_view::npos) return std::string(value);
  const std::string_view charset = value.substr(0, first);
  std::string bytes;
  const std::string_view text = value.substr(second + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      std::string pair(text.substr(i + 1, 2));
      char* end = nullptr;
      const long byte = std::strtol(pair.c_str(), &end, 16);
      if (end == pair.c_str() + 2) {
        bytes.push_back(static_cast<char>(byte));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return TextAsUtf8(bytes, charset);
}

// ---------------------------------------------------------------- one part

struct Part {
  ArticleHeader header;
  std::vector<std::string_view> lines;
};

MimeType TypeOf(const ArticleHeader& header) { return ParseMimeType(header.value("Content-Type")); }

// Content-Disposition is asked before Content-Type, and in each the plain name before the starred
// one. The starred forms can carry a charset and escapes and go through ExtendedValue, the plain
// ones through DecodeHeaderText.
std::string FileNameOf(const ArticleHeader& header) {
  const MimeType disposition = ParseMimeType(header.value("Content-Disposition"));
  for (const char* name : {"filename", "filename*"}) {
    const std::string v = disposition.parameter(name);
    if (!v.empty()) return name[8] == '*' ? ExtendedValue(v) : DecodeHeaderText(v);
  }
  const MimeType type = TypeOf(header);
  for (const char* name : {"name", "name*"}) {
    const std::string v = type.parameter(name);
    if (!v.empty()) return name[4] == '*' ? ExtendedValue(v) : DecodeHeaderText(v);
  }
  return {};
}

// The charset the text of a part is converted from; none for US-ASCII,
// which posters declare for 8-bit text too.
std::string CharsetOf(const MimeType& type) {
  std::string charset = type.parameter("charset");
  if (EqualsNoCase(charset, "us-ascii")) charset.clear();
  return charset;
}

// The bytes of a part's lines with its transfer encoding undone, lines
// ended by LF.
std::string DecodedBytes(const ArticleHeader& header, const std::vector<std::string_view>& lines) {
  const std::string encoding = Lowered(Trimmed(header.value("Content-Transfer-Encoding")));
  std::string bytes;
  if (encoding == "base64") {
    // A false return ends the loop, and what was decoded so far is kept. No LF is added here,
    // since the line ends are part of the decoded data.
    for (std::string_view line : lines)
      if (!AppendBase64Decoded(line, bytes)) break;
    return bytes;
  }
  const bool qp = encoding == "quoted-printable";
  for (std::string_view line : lines) {
    if (qp) {
      // A line for which the call returns true is joined to the next without an LF, as a soft line
      // break (a final "=") requires.
      if (!AppendQuotedPrintableLine(line, bytes)) bytes.push_back('\n');
    } else {
      bytes.append(line);
      bytes.push_back('\n');
    }
  }
  return bytes;
}

// format=flowed (RFC 3676): a line that ends in a blank goes on in the next
// line of the same quote depth; the stuffed blank at the start goes, as
// does, with DelSp=yes, the blank that marked the line flowed. The
// signature separator "-- " never flows.
std::string Unflowed(std::string_view text, bool delSp) {
  std::string out;
  std::string paragraph;
  // -1 means that no paragraph is open; 0 is an open one without quote marks, which may still be
  // empty.
  int paragraphDepth = -1;
  auto endParagraph = [&] {
    if (paragraphDepth < 0) return;
    out.append(static_cast<std::size_t>(paragraphDepth), '>');
    if (paragraphDepth > 0 && !paragraph.empty()) out.push_back(' ');
    out += paragraph;
    out.push_back('\n');
    paragraph.clear();
    paragraphDepth = -1;
  };
  for (std::string_view line : SplitLines(text)) {
    int depth = 0;
    while (!line.empty() && line.front() == '>') {
      ++depth;
      line.remove_prefix(1);
    }
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // A change of quote depth ends the paragraph even if its last line was flowed, so quoted text
    // does not run into the reply.
    if (paragraphDepth >= 0 && depth != paragraphDepth) endParagraph();
    const bool flowed = !line.empty() && line.back() == ' ' && line != "-- ";
    if (flowed && delSp) line.remove_suffix(1);
    // With "> one " and "> two" the first line leaves "one " waiting, the second completes it, and
    // "> one two" is written.
    paragraph.append(line);
    paragraphDepth = depth;
    if (!flowed) endParagraph();
  }
  // The text may end on a flowed line, whose paragraph is still waiting.
  endParagraph();
  return out;
}

// A text part's display lines, each ended by CR LF.
std::string TextOfPart(const ArticleHeader& header, const std::vector<std::string_view>& lines) {
  const MimeType type = TypeOf(header);
  std::string bytes = DecodedBytes(header, lines);
  // Must follow the decoding: the trailing blank that marks a flowed line may be written as =20
  // until then.
  if (type.subtype == "plain" && EqualsNoCase(type.parameter("format"), "flowed"))
    bytes = Unflowed(bytes, EqualsNoCase(type.parameter("delsp"), "yes"));
  const std::string text = TextAsUtf8(bytes, CharsetOf(type));
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::string_view line : SplitLines(text)) {
    out.append(line);
    out += kCrLf;
  }
  return out;
}

// The parts of a multipart body between its boundary lines.
std::vector<Part> SplitParts(const std::vector<std::string_view>& lines, std::string_view boundary) {
  std::vector<Part> parts;
  const std::string open = "--" + std::string(boundary);
  const std::string close = open + "--";
  bool inPart = false, inHeader = false;
  for (std::string_view line : lines) {
    // Blanks around a boundary line are forgiven. The rest must match whole, so with boundary "a"
    // an inner part's "--ab" stays content.
    const std::string_view bare = Trimmed(line);
    if (bare == close) break;
    if (bare == open) {
      parts.emplace_back();
      inPart = inHeader = true;
      continue;
    }
    if (!inPart) continue;  // the preamble
    if (inHeader) {
      if (line.empty()) inHeader = false;
      else parts.back().header.addLine(line);
      continue;
    }
    parts.back().lines.push_back(line);
  }
  return parts;
}

struct Rendering {
  std::string shown;
  std::vector<std::string> others;
  bool haveShown = false;
};

// Walks the parts depth first in article order, so r.shown gets the first part that qualifies and
// r.others lists the rest in the order they came. A multipart without a boundary, or one nested
// kMaxPartDepth deep, is listed as a single attachment instead of being split.
void Render(const ArticleHeader& header, const std::vector<std::string_view>& lines, int depth,
            Rendering& r) {
  const MimeType type = TypeOf(header);
  const std::string boundary = type.parameter("boundary");
  if (type.type == "multipart" && !boundary.empty() && depth < kMaxPartDepth) {
    for (const Part& part : SplitParts(lines, boundary)) Render(part.header, part.lines, depth + 1, r);
    return;
  }
  const bool attachment = EqualsNoCase(ParseMimeType(header.value("Content-Disposition")).type,
                                       "attachment");
  // A text part shows when it is the whole article; of the parts of a
  // multipart one the first plain-text part does.
  const bool shows = type.type == "text" && !attachment && (depth == 0 || type.subtype == "plain");
  // So text/html that is the whole article is shown, its tags included; inside a multipart it is
  // listed.
  if (!r.haveShown && shows) {
    r.shown = TextOfPart(header, lines);
    r.haveShown = true;
    return;
  }
  r.others.push_back(AttachmentLine(FileNameOf(header), type.type + "/" + type.subtype));
}

}  // namespace

// ---------------------------------------------------------------- header

void ArticleHeader::addLine(std::string_view line) {
  line = WithoutLineEnd(line);
  if (line.empty()) return;
  // A folded line joins the field before it with one blank: "Subject: a" and then "  b" give the
  // value "a b".
  if ((line.front() == ' ' || line.front() == '\t') && !fields_.empty()) {
    fields_.back().second += ' ';
    fields_.back().second.append(Trimmed(line));
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  fields_.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                       std::string(Trimmed(line.substr(colon + 1))));
}

// The name matches in either letter case, and the first of repeated fields wins. A missing field
// gives an empty string, the same as a field without a value.
std::string ArticleHeader::value(std::string_view name) const {
  for (const auto& f : fields_)
    if (EqualsNoCase(f.first, name)) return f.second;
  return {};
}

// ---------------------------------------------------------------- types

std::string MimeType::parameter(std::string_view name) const {
  // ParseMimeType stores the names in lower case and this compares exactly, so `name` must be
  // given in lower case.
  for (const auto& p : parameters)
    if (p.first == name) return p.second;
  return {};
}

MimeType ParseMimeType(std::string_view value) {
  MimeType t;
  value = Trimmed(value);
  if (value.empty()) return t;
  std::size_t i = value.find(';');
  const std::string_view full = Trimmed(value.substr(0, i));
  const std::size_t slash = full.find('/');
  t.type = Lowered(Trimmed(full.substr(0, slash)));
  t.subtype = slash == std::string_view::npos ? std::string() : Lowered(Trimmed(full.substr(slash + 1)));
  // i is the index in value of the ";" before the next parameter. For "text/plain; charset=utf-8;
  // format=flowed" it is 10, then 25, and finding no further ";" ends the loop.
  while (i != std::string_view::npos && i < value.size()) {
    std::string_view rest = value.substr(i + 1);
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos) break;
    const std::string name = Lowered(Trimmed(rest.substr(0, eq)));
    rest = rest.substr(eq + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::string v;
    std::size_t used = 0;
    // A quoted value may hold ";" itself, so its end is found by the closing quote, and a
    // backslash makes the next character literal.
    if (!rest.empty() && rest.front() == '"') {
      used = 1;
      while (used < rest.size() && rest[used] != '"') {
        if (rest[used] == '\\' && used + 1 < rest.size()) ++used;
        v.push_back(rest[used++]);
      }
      if (used < rest.size()) ++used;
    } else {
      used = std::min(rest.find(';'), rest.size());
      v = std::string(Trimmed(rest.substr(0, used)));
    }
    // The value keeps its letter case, which a multipart boundary needs: SplitParts compares it
    // exactly.
    t.parameters.emplace_back(name, v);
    const std::size_t next = rest.find(';', used);
    if (next == std::string_view::npos) break;
    // rest has moved along value, so the distance between their starts turns an index in rest back
    // into one in value: 20 + 5 = 25 for the charset in the example above.
    i = static_cast<std::size_t>(rest.data() - value.data()) + next;
  }
  return t;
}

std::string AttachmentLine(std::string_view fileName, std::string_view type) {
  std::string line = "[Attachment: ";
  line.append(fileName);
  if (!fileName.empty()) line.push_back(' ');
  line += "(";
  line.append(type);
  line += ")]";
  return line;
}

std::string DecodeBodyForDisplay(const ArticleHeader& header, std::string_view body) {
  const std::vector<std::string_view> lines = SplitLines(body);
  Rendering r;
  Render(header, lines, 0, r);
  std::string out = r.shown;
  // out already ends in CR LF, so one more leaves an empty line between the text and the
  // attachment lines.
  if (!r.others.empty() && !out.empty()) out += kCrLf;
  for (const std::string& other : r.others) out += other + kCrLf;
  return out;
}
