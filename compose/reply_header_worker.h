// Fetching the header of the article a reply answers when head.txt holds
// another article's, so that the follow-up still carries References and the
// reply mail In-Reply-To.
#pragma once
#include "data/article_table.h"
#include "nntp/news_session.h"
#include "platform/types.h"

struct ReplyHeaderStart {
  nntp::NewsServerSettings news;
  char group[kCurrentGroupBytes] = {};
  char number[kCurrentArticleBytes] = {};
};

// The thread: HEAD of the article in its group; the header goes to
// `composeWindow` with UM_REPLYHEADER. Nothing is shown: without the header
// the reply is simply sent without References.
void ReplyHeaderWorker(HWND composeWindow, ReplyHeaderStart& start);

// Starts it for `composeWindow` while the program is connected.
void StartReplyHeaderWorker(HWND composeWindow, const char* group, const char* number);
