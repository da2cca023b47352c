// An article's body as a reader shows it: the MIME transfer encodings
// undone, the text in its charset turned into UTF-8, format=flowed lines
// joined, and of a multipart article its first plain-text part, the other
// parts named. What is stored (article.txt) stays as the server sent it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Header fields, unfolded, in the order given.
class ArticleHeader {
 public:
  // One header line (its line end is dropped); a line that begins with a
  // blank or a tab continues the field before it.
  void addLine(std::string_view line);
  // The value of the first field named `name` (letter case ignored),
  // without the blanks around it; empty when there is none.
  std::string value(std::string_view name) const;
  bool empty() const { return fields_.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// A Content-Type or Content-Disposition value taken apart.
struct MimeType {
  std::string type = "text";     // lower case
  std::string subtype = "plain"; // lower case
  std::vector<std::pair<std::string, std::string>> parameters;  // names lower case
  std::string parameter(std::string_view name) const;
};
// Without a value the type stays text/plain.
MimeType ParseMimeType(std::string_view value);

// The text of a part listed instead of shown: "[Attachment: NAME (TYPE)]",
// or "[Attachment: (TYPE)]" when the part names no file.
std::string AttachmentLine(std::string_view fileName, std::string_view type);

// The body (`body`: its lines with their line ends, as stored) for display
// under `header`, as UTF-8 lines each ended by CR LF.
std::string DecodeBodyForDisplay(const ArticleHeader& header, std::string_view body);
