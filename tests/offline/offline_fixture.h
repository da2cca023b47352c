// Offline message files for tests: entries in the form a download pass
// stores them, and a temporary directory to hold them.
#pragma once
#include <string>
#include <vector>

#include "../data/data_temp_dir.h"
#include "support/program_files.h"

namespace offlinetest {

// One entry: tag line, reply line, the header lines, the empty line, the body
// lines (in the transfer form) and the end line, each with its CR LF.
inline std::string Entry(const std::string& group, long number,
                         const std::vector<std::string>& header,
                         const std::vector<std::string>& body = {"body"}) {
  std::string e = "Tidewell-newsgroup: " + group + "\r\n220 " + std::to_string(number) + " <" +
                  std::to_string(number) + "." + group + "@example.invalid>\r\n";
  for (const std::string& h : header) e += h + "\r\n";
  e += "\r\n";
  for (const std::string& b : body) e += b + "\r\n";
  return e + ".\r\n";
}

// An entry with the three headers in the usual order.
inline std::string Entry(const std::string& group, long number) {
  const std::string n = std::to_string(number);
  return Entry(group, number,
               {"From: author" + n + "@example.invalid", "Subject: subject " + n + " of " + group,
                "Lines: 1"});
}

}  // namespace offlinetest
