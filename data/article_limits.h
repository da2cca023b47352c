// Sizes of the article and group tables.
#pragma once
#include <cstddef>

// Articles of the open group held at once.
constexpr std::size_t kMaxArticles = 25000;
// A header or overview reply holds at most this many lines: one per article
// the table takes, a tenth more for a server that counts differently, and
// the status and "." lines. A longer one is cut off.
constexpr long kMaxHeaderReplyLines = static_cast<long>(kMaxArticles + kMaxArticles / 10 + 2);
// Names in the list of all newsgroups.
constexpr std::size_t kMaxAllGroups = 50000;
