// Posting what the compose window queued in post.txt while the program is
// connected. One drainer of the queue runs at a time: a send made while a
// drain runs (this worker's or the connect-and-update run's) is posted by it.
#pragma once
#include "nntp/news_session.h"
#include "platform/types.h"

inline constexpr char kTextPostingArticle[] = "Posting article...Please Wait.";
inline constexpr char kTextConnectFirst[] = "Connect to Internet First.";
inline constexpr char kTextCannotPost[] = "Sorry, Cannot post.";
inline constexpr char kTextPostRefused[] = "Cannot post article, Server error.";
inline constexpr char kTextPostNotPosted[] = "Server Error, Message Not Posted";
inline constexpr char kTextPostingSuccessful[] = "Posting Successful";

// What the worker takes along: the server and login as they were at the send.
struct PostStart {
  nntp::NewsServerSettings news;
};

// The thread. `hwndMain` is the main window; the status line reports.
void PostWorker(HWND hwndMain, PostStart& start);

// After an entry was added to post.txt: a drain that runs posts it; else,
// while Connected, a PostWorker starts. Offline the entry waits for the next
// connect-and-update run.
void PostQueuedEntry(HWND hwndMain);
