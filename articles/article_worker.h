// Fetching one article of the open group: its header into head.txt, its
// body into article.txt and ArticleView. Offline the article comes from the
// offline message file instead of the server.
#pragma once
#include "platform/types.h"

inline constexpr char kHeadFileName[] = "head.txt";
inline constexpr char kArticleFileName[] = "article.txt";

inline constexpr char kTextLoadingArticle[] = "Loading article...";
inline constexpr char kTextArticleDone[] = "Done.";
inline constexpr char kTextUnsendableNumber[] = "This article number cannot be sent to the server.";
inline constexpr char kTextCannotSaveArticleFile[] = "Cannot save article.txt";
inline constexpr char kTextCannotSaveHeadFile[] = "Cannot save head.txt";
inline constexpr char kTextArticleOffline[] = "Offline.";


// Asks for the article currentArticle names in currentGroup; both are taken
// now, so a later selection does not change what is fetched. Only one
// ArticleWorker runs at a time: while one runs the request waits until it
// ends, and a newer request replaces a waiting one (the latest wins).
void StartArticleWorker(HWND hwndMain);

// Whether an ArticleWorker is running or about to run.
bool ArticleWorkerActive();
