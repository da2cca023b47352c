// Sizes of the article and group tables.
#pragma once
#include <cstddef>

// Articles of the open group held at once.
constexpr std::size_t kMaxArticles = 25000;
// Names in the list of all newsgroups.
constexpr std::size_t kMaxAllGroups = 50000;
