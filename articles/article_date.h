// The Date header of an article as a point in time, for ordering threads.
#pragma once
#include <string_view>

// Seconds since 1970-01-01 00:00 UTC of a date such as "Thu, 24 Dec 2026
// 12:00:00 +0100" (the day name, the seconds and the zone may be missing;
// two-digit years and the old zone names are read as RFC 5322 says). -1
// when the text is no such date.
long long ParseArticleDate(std::string_view text);
