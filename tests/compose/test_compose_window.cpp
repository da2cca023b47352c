// The compose window driven offscreen: what it opens with for a new article
// and a reply, Send writing post.txt and mail.txt, the question before
// anything is dropped, a file that cannot be written, attachments, the
// editing commands, and two windows beside a usable main window.
#include "compose/compose_window.h"
#include "compose/compose_window_parts.h"
#include "compose/outgoing_files.h"
#include "compose_fixture.h"
#include "data/article_table.h"
#include "nntp/connection_test_helpers.h"
#include "resources/compose_ids.h"
#include "resources/resources.h"
#include "support/scripted_nntp.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using composetest::ComposeTest;
using twtest::ReadTextFile;
using twtest::WriteTextFile;

// Each test gets a new fixture object, which remembers the windows it opened so that TearDown can
// destroy those still there after a failed or unfinished test. The static helpers reach a window's
// controls by their ids, so the tests read and change what a user would see and touch.
class ComposeWindowTest : public ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    // The flag is static because gtest builds a new fixture for each test, while the resources are
    // registered once for the whole process.
    static bool registered = false;
    if (!registered) RegisterProgramResources();
    registered = true;
    // This group is what a new message is expected to show in Newsgroups. The emptied table keeps
    // rows of an earlier test from matching the number a reply asks for.
    SetCurrentGroup("tw.test.post");
    ReplaceArticleTable(nullptr, 0);
    // A mail goes nowhere unless a test names a server.
    Set(settings.mailServer, "127.0.0.1:" + std::to_string(nntptest::ClosedPort()));
  }
  void TearDown() override {
    // Send and Cancel may have closed a window already, so the list can hold dead handles and each
    // one is checked first. The loop comes before the base TearDown so that the windows go while
    // the rest of the fixture still stands.
    for (HWND dlg : opened_)
      if (WinIsWindow(0, dlg)) WinDestroyWindow(dlg);
    ComposeTest::TearDown();
  }

  HWND Open(const char* replyTo) {
    const HWND dlg = OpenCompose(replyTo);
    // gtest's fatal ASSERT needs a void function, so a failed open is only recorded here and the
    // null handle still reaches the caller.
    EXPECT_NE(dlg, NULLHANDLE);
    opened_.push_back(dlg);
    return dlg;
  }

  // Text beyond 999 characters would be cut, which leaves ample room above the 200 characters that
  // the defaults test expects a field to hold.
  static std::string Field(HWND dlg, ULONG id) {
    char text[1000] = {};
    WinQueryDlgItemText(dlg, id, sizeof text, text);
    return text;
  }
  static std::string Body(HWND dlg) {
    const HWND mle = WinWindowFromID(dlg, DID_COMPOSE_BODY);
    const LONG n = WinQueryWindowTextLength(mle);
    // The extra byte is for the terminating NUL: a length of 3 takes a buffer of 4. The resize
    // below then cuts the string at its first NUL, so the terminator doesn't take part in
    // comparisons.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    WinQueryWindowText(mle, n + 1, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  // WinSendMsg returns after the window has handled the command, so a test can check the result on
  // its next line. A choice made with ChooseMenuItem is instead followed by running the message
  // loop.
  static void Command(HWND dlg, ULONG id) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(static_cast<SHORT>(id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  // The two numbers mean what the message makes of them; for MLM_SETSEL they are the two ends of
  // the selection, and equal values just place the cursor.
  static void BodyMsg(HWND dlg, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, msg, MPFROMLONG(mp1), MPFROMLONG(mp2));
  }
  static void SetBody(HWND dlg, const std::string& text) {
    WinSetWindowText(WinWindowFromID(dlg, DID_COMPOSE_BODY), text.c_str());
  }
  // The offset counts a line break as one character, while Body returns it as CR LF, so an offset
  // can't be used as an index into Body's text.
  static LONG Cursor(HWND dlg) {
    return LONGFROMMR(WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), 0));
  }
  static bool Checked(HWND dlg, ULONG id) { return WinQueryButtonCheckstate(dlg, id) != 0; }

  // Handles stay here in the order of opening even after their windows are closed; back() is the
  // latest one.
  std::vector<HWND> opened_;
};

TEST_F(ComposeWindowTest, NewMessageOpensWithItsDefaults) {
  // The signature must exist before the window opens. It is written with bare line feeds, and the
  // body is expected to show them as CR LF behind two empty lines.
  WriteTextFile("tidewell.sig", "-- \nAnn\n");
  const HWND dlg = Open("");
  char title[64] = {};
  WinQueryWindowText(dlg, sizeof title, title);
  EXPECT_STREQ(title, "Message");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_FROM), "ann@example.org (Ann Example)");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_SUBJECT), "");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_EMAIL_TO), "");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_NEWSGROUPS), "tw.test.post");
  EXPECT_EQ(Body(dlg), "\r\n\r\n-- \r\nAnn\r\n");
  EXPECT_EQ(Cursor(dlg), 0) << "the user writes above the signature";
  EXPECT_TRUE(Checked(dlg, DID_COMPOSE_POST));
  EXPECT_TRUE(Checked(dlg, DID_COMPOSE_MAIL));
  EXPECT_TRUE(Checked(dlg, DID_COMPOSE_WORLD));
  EXPECT_FALSE(Checked(dlg, DID_COMPOSE_LOCAL));
  // 250 characters are put in and 200 must come back, so the limit has to hold for text set by the
  // program as well as for typing.
  for (ULONG field : {DID_COMPOSE_FROM, DID_COMPOSE_SUBJECT, DID_COMPOSE_NEWSGROUPS, DID_COMPOSE_EMAIL_TO}) {
    WinSetDlgItemText(dlg, field, std::string(250, 'w').c_str());
    EXPECT_EQ(Field(dlg, field), std::string(200, 'w')) << "each field holds 200 characters: " << field;
  }
  // The harmless items of the menu bar are there; the others are chosen by
  // the tests of what they do.
  for (ULONG id : {MID_COMPOSE_UNDO, MID_COMPOSE_CLEAR, MID_COMPOSE_COPY, MID_COMPOSE_CUT, MID_COMPOSE_PASTE})
    EXPECT_TRUE(pmtest::ChooseMenuItem(dlg, id)) << id;
  // Lets messages left by the menu choices be handled before the help boxes are counted.
  pmtest::RunFor(50);
  // The help menu and the Help button tell about composing, not about the
  // main window.
  pmtest::ExpectMessageBox("Message Help", MBID_OK);
  ASSERT_TRUE(pmtest::ChooseMenuItem(dlg, MID_COMPOSE_GENERAL_HELP));
  // The list of shown boxes grows through the whole test, so the menu must bring it to 1 and the
  // button to 2. The answer to each box is arranged before the action that opens it.
  EXPECT_TRUE(pmtest::RunUntil([] { return pmtest::ShownMessageBoxes().size() == 1; }));
  pmtest::ExpectMessageBox("Message Help", MBID_OK);
  pmtest::ClickButton1(WinWindowFromID(dlg, DID_COMPOSE_HELP));
  EXPECT_TRUE(pmtest::RunUntil([] { return pmtest::ShownMessageBoxes().size() == 2; }));
  for (const pmtest::ShownBox& box : pmtest::ShownMessageBoxes()) {
    EXPECT_EQ(box.caption, "Message Help");
    for (const char* words : {"Check Post to post it to the groups in Newsgroups",
                              "Mail to send it to the address in Email To",
                              "File > Import Txt File", "File > Attach Binary File"})
      EXPECT_NE(box.text.find(words), std::string::npos) << words;
  }
  EXPECT_TRUE(WinIsWindow(0, dlg)) << "help leaves the window open";
}

// Makes one row of the article table. The subjects passed in by the tests start with a blank,
// which a reply has to drop: " Hello" becomes "Re: Hello".
ArticleRecord Record(const char* number, const char* subject, const char* author) {
  ArticleRecord r;
  r.number = number;
  r.subject = subject;
  r.author = author;
  r.lines = "3";
  return r;
}

TEST_F(ComposeWindowTest, ReplyOpensWithSubjectRecipientAndQuoteAndSendsAFollowUp) {
  // The wanted article is the second row, so a reply that simply took the first one would show the
  // wrong subject and recipient.
  ArticleRecord records[] = {Record("11", " Other", "x@y"), Record("12", " Hello", "bob@example.org (Bob)")};
  ReplaceArticleTable(records, 2);
  WriteTextFile("article.txt", "Hi there\r\n");
  // The first line names article 12, the one replied to, so its References and Message-ID can be
  // used without a server. Together they become "<a@x> <c@x>" in the follow-up.
  WriteTextFile("head.txt", "221 12 <c@x>\r\nReferences: <a@x>\r\nMessage-ID: <c@x>\r\n.\r\n");
  // The reply is opened twice to show that opening and dropping one leaves the table, article.txt
  // and head.txt fit for the next. The first window is destroyed unsent; the second stays for the
  // send below.
  for (int twice = 0; twice < 2; ++twice) {
    const HWND dlg = Open("12");
    EXPECT_EQ(Field(dlg, DID_COMPOSE_SUBJECT), "Re: Hello");
    EXPECT_EQ(Field(dlg, DID_COMPOSE_EMAIL_TO), "bob@example.org (Bob)");
    EXPECT_EQ(Body(dlg), "bob@example.org (Bob) wrote:\r\n\r\n>Hi there\r\n\r\n\r\n");
    // The expected offset is built with single line feeds because the cursor counts a line break
    // as one character: 28 for the attribution, 2 breaks, 9 for the quoted line and 1 break make
    // 40. Counted with CR LF it would be 43.
    EXPECT_EQ(Cursor(dlg), static_cast<LONG>(std::string("bob@example.org (Bob) wrote:\n\n>Hi there\n").size()))
        << "the user writes below the quote";
    if (twice == 0) WinDestroyWindow(dlg);
  }
  const HWND dlg = opened_.back();
  // The edited From must not reach the files: both are expected to carry the address and name the
  // window opens with. The blank after the comma in Newsgroups is dropped from the header as well.
  WinSetDlgItemText(dlg, DID_COMPOSE_FROM, "someone@else (Not Me)");
  WinSetDlgItemText(dlg, DID_COMPOSE_NEWSGROUPS, "tw.test.post, tw.test.other");
  WinCheckButton(dlg, DID_COMPOSE_LOCAL, 1);
  ASSERT_TRUE(pmtest::ChooseMenuItem(dlg, MID_COMPOSE_SEND));
  // The menu choice is handled in the message loop, so the loop has to run until the window is
  // gone before the files can be read.
  EXPECT_TRUE(pmtest::RunUntil([dlg] { return !WinIsWindow(0, dlg); })) << "Send closes the window";
  const std::string entry = ReadTextFile("post.txt");
  // The entry is split at its first empty line, and the cut leaves out the line end of the last
  // header.
  EXPECT_EQ(entry.substr(0, entry.find("\r\n\r\n")),
            "Organization: Example Org\r\n"
            "From: ann@example.org (Ann Example)\r\n"
            "Newsgroups: tw.test.post,tw.test.other\r\n"
            "Subject: Re: Hello\r\n"
            "Distribution: local\r\n"
            "X-Newsreader: TideWell For Linux V0.99b35 - Final\r\n"
            "References: <a@x> <c@x>");
  // Three line ends lead in: one closes the last header and two make empty lines. Behind the
  // body's own line ends come one more and the line with the single dot that ends the entry.
  EXPECT_EQ(entry.substr(entry.find("\r\n\r\n")),
            "\r\n\r\n\r\nbob@example.org (Bob) wrote:\r\n\r\n>Hi there\r\n\r\n\r\n\r\n.\r\n");
  // The mail names just the article answered, in In-Reply-To, and carries none of the headers
  // meant for newsgroups.
  const std::string mail = ReadTextFile("mail.txt");
  EXPECT_EQ(mail.substr(0, mail.find("\r\n\r\n")),
            "From: ann@example.org (Ann Example)\r\n"
            "To: bob@example.org (Bob)\r\n"
            "Subject: Re: Hello\r\n"
            "In-Reply-To: <c@x>\r\n"
            "X-Newsreader: TideWell For Linux V0.99b35 - Final");
  // Not connected: the entry waits in the queue; the mail goes anyway.
  EXPECT_EQ(nntp::PostQueueDrainer.load(), 0);
  // SetUp pointed the mail server at a closed port, so the mail worker fails with this text. It
  // runs apart from the closed window, hence the wait, and a failed mail must leave mail.txt in
  // place.
  EXPECT_TRUE(pmtest::RunUntil([] { return Status() == "Connect error"; }, composetest::kWorkerWaitMs));
  EXPECT_TRUE(OsFileExists("mail.txt"));
}

TEST_F(ComposeWindowTest, AReplyWhoseHeaderHeadTxtLacksFetchesItAndQuotesNothingElse) {
  ArticleRecord records[] = {Record("11", " Other", "x@y"), Record("12", " Hello", "bob@example.org (Bob)")};
  ReplaceArticleTable(records, 2);
  // Both files belong to article 11 while the reply is to 12. The number in the first line of
  // head.txt is what tells them apart.
  WriteTextFile("article.txt", "the body of article 11\r\n");
  WriteTextFile("head.txt", "221 11 <b@x>\r\nMessage-ID: <b@x>\r\n.\r\n");
  ScriptedNntpServer srv;
  srv.on("group", ScriptedNntpServer::Reply{"211 2 11 12 tw.test.post"});
  // References comes after Message-ID here, yet the result must still put the older article first.
  srv.on("head 12", ScriptedNntpServer::Reply::Multi("221 12 <c@x>", {"Message-ID: <c@x>", "References: <a@x>"}));
  ASSERT_TRUE(srv.start());
  Set(settings.newsServer, srv.server());
  Connected = 1;
  const HWND dlg = Open("12");
  EXPECT_EQ(Body(dlg), "bob@example.org (Bob) wrote:\r\n\r\n\r\n\r\n") << "article.txt is another article's";
  // The window opens without waiting for the header, so the references arrive later and the
  // message loop has to run until they are there.
  ASSERT_TRUE(pmtest::RunUntil([dlg] { return !ComposeStateOf(dlg).references.empty(); },
                               composetest::kWorkerWaitMs));
  EXPECT_EQ(ComposeStateOf(dlg).references, "<a@x> <c@x>");
  EXPECT_EQ(ComposeStateOf(dlg).inReplyTo, "<c@x>");
  Connected = 0;
}

TEST_F(ComposeWindowTest, ReplyToAnArticleNotInTheTableStartsEmpty) {
  ArticleRecord records[] = {Record("11", " Other", "x@y")};
  ReplaceArticleTable(records, 1);
  // No row has the number 99. The subject must be quite empty, without a lone "Re: ", and row 11
  // must not be taken instead.
  const HWND dlg = Open("99");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_SUBJECT), "");
  EXPECT_EQ(Field(dlg, DID_COMPOSE_EMAIL_TO), "");
}

TEST_F(ComposeWindowTest, NeitherBoxCheckedSendsNothing) {
  const HWND dlg = Open("");
  // Both boxes start checked, so both have to be cleared. Send then closes the window without a
  // question, although neither file is written.
  WinCheckButton(dlg, DID_COMPOSE_POST, 0);
  WinCheckButton(dlg, DID_COMPOSE_MAIL, 0);
  Command(dlg, DID_COMPOSE_SEND);
  EXPECT_FALSE(WinIsWindow(0, dlg));
  EXPECT_FALSE(OsFileExists("post.txt"));
  EXPECT_FALSE(OsFileExists("mail.txt"));
}

TEST_F(ComposeWindowTest, PostWithoutNewsgroupsIsRefusedBeforeAnythingIsWritten) {
  const HWND dlg = Open("");
  // Blanks alone count as empty. The answer to the box is arranged before Send, because Command
  // doesn't return until the box has been closed.
  WinSetDlgItemText(dlg, DID_COMPOSE_NEWSGROUPS, "  ");
  pmtest::ExpectMessageBox("Message", MBID_OK);
  Command(dlg, DID_COMPOSE_SEND);
  ASSERT_TRUE(WinIsWindow(0, dlg));
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text,
            "Newsgroups is empty. Enter the groups to post to, or uncheck Post to send only the mail.");
  EXPECT_FALSE(OsFileExists("post.txt"));
  EXPECT_FALSE(OsFileExists("mail.txt"));
}

// Both boxes start checked: a new article with nobody in Email To is posted
// and no mail is tried; a mail alone with nobody to go to is refused, with
// the window and its text kept.
TEST_F(ComposeWindowTest, AnEmptyEmailToMailsNothing) {
  const HWND plainPost = Open("");
  SetBody(plainPost, "for the group");
  WinSetDlgItemText(plainPost, DID_COMPOSE_EMAIL_TO, " ");
  Command(plainPost, DID_COMPOSE_SEND);
  EXPECT_FALSE(WinIsWindow(0, plainPost));
  // The search text holds the whole body line and the closing dot line, so it also shows that
  // nothing was added behind the text.
  EXPECT_NE(ReadTextFile("post.txt").find("\r\nfor the group\r\n.\r\n"), std::string::npos);
  EXPECT_FALSE(OsFileExists("mail.txt"));
  EXPECT_EQ(Status(), "") << "nothing is said about a mail nobody asked for";

  // Removes the entry of the first half, so that the last check speaks for the mail-only window
  // alone.
  std::filesystem::remove("post.txt");
  const HWND mailOnly = Open("");
  SetBody(mailOnly, "for nobody");
  WinCheckButton(mailOnly, DID_COMPOSE_POST, 0);
  WinSetDlgItemText(mailOnly, DID_COMPOSE_EMAIL_TO, "   ");
  pmtest::ExpectMessageBox("Message", MBID_OK);
  Command(mailOnly, DID_COMPOSE_SEND);
  ASSERT_TRUE(WinIsWindow(0, mailOnly));
  EXPECT_EQ(Body(mailOnly), "for nobody");
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text,
            "Email To is empty. Enter the address to mail to, or check Post to send only the article.");
  EXPECT_FALSE(OsFileExists("mail.txt"));
  EXPECT_FALSE(OsFileExists("post.txt"));
}

TEST_F(ComposeWindowTest, CancelAsksBeforeDroppingText) {
  const HWND blank = Open("");
  Command(blank, DID_COMPOSE_CANCEL);
  EXPECT_FALSE(WinIsWindow(0, blank)) << "nothing to lose: no question";

  const HWND dlg = Open("");
  SetBody(dlg, "Dear all,");
  // The first try answers No and must leave the window; the second answers Yes and must close it.
  // One comes from the menu and the other as WM_CLOSE, so both ways out have to ask.
  pmtest::ExpectMessageBox("Message", MBID_NO);
  ASSERT_TRUE(pmtest::ChooseMenuItem(dlg, MID_COMPOSE_ABORT));
  EXPECT_TRUE(pmtest::RunUntil([] { return pmtest::ShownMessageBoxes().size() == 1; }));
  EXPECT_TRUE(WinIsWindow(0, dlg));
  pmtest::ExpectMessageBox("Message", MBID_YES);
  WinSendMsg(dlg, WM_CLOSE, 0, 0);
  EXPECT_FALSE(WinIsWindow(0, dlg));
  const auto boxes = pmtest::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Discard this message?");
  EXPECT_FALSE(OsFileExists("post.txt"));
}

TEST_F(ComposeWindowTest, AQueueThatCannotBeWrittenKeepsTheWindowAndItsText) {
  // A directory of that name makes opening the file for writing fail whatever rights the test runs
  // with, which a read-only file would not do for root.
  std::filesystem::create_directory("post.txt");
  const HWND dlg = Open("");
  SetBody(dlg, "precious words");
  pmtest::ExpectMessageBox("Message", MBID_OK);
  Command(dlg, DID_COMPOSE_SEND);
  ASSERT_TRUE(WinIsWindow(0, dlg));
  EXPECT_EQ(Body(dlg), "precious words");
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text,
            "The article could not be added to post.txt, so nothing was sent. Your text is still here.");
  EXPECT_FALSE(OsFileExists("mail.txt"));
}

TEST_F(ComposeWindowTest, AttachmentGoesBehindTheSignatureWhereverTheTextBeforeItChanged) {
  WriteTextFile("tidewell.sig", "sig\n");
  // 46 bytes are one more than a full line of 45, so the encoder must write a full line and then a
  // line for a single byte.
  std::ofstream("f.bin", std::ios::binary) << std::string(46, 'A');
  const HWND dlg = Open("");
  // The text goes in front of the signature after the window has opened and moves it by 5
  // characters. An insert position remembered from the opening would now be wrong.
  BodyMsg(dlg, MLM_SETSEL, 0, 0);
  WinSendDlgItemMsg(dlg, DID_COMPOSE_BODY, MLM_INSERT, MPFROMP("Intro"), 0);
  pmtest::ExpectFileDialog(std::filesystem::absolute("f.bin").string());
  ASSERT_TRUE(pmtest::ChooseMenuItem(dlg, MID_COMPOSE_ATTACH));
  // "end" is the last line of an attachment and occurs nowhere in the text before it, so finding
  // it means the insert is complete.
  ASSERT_TRUE(pmtest::RunUntil([&] { return Body(dlg).find("end") != std::string::npos; }));
  // The first character of a data line is 32 plus its byte count: 45 gives "M" and 1 gives "!".
  // Three bytes "AAA" split into the six-bit values 16, 20, 5 and 1, which plus 32 read "04%!", 15
  // times in the full line. The lone last byte gives "00", and zero is written as a backtick. The
  // name stands without its directory, though the dialog returned a full path.
  EXPECT_EQ(Body(dlg),
            "Intro\r\n\r\nsig\r\n"
            "begin 755 f.bin \r\n"
            "M04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!04%!\r\n"
            "!00``\r\n"
            "`\r\n"
            "end\r\n");
}

TEST_F(ComposeWindowTest, AFileOverTheLimitIsRefusedWithItsSize) {
  // One byte over the limit that the message names, so the test would notice a limit that is off
  // by one.
  std::ofstream("big.bin", std::ios::binary) << std::string(674461, 'A');
  const HWND dlg = Open("");
  const std::string before = Body(dlg);
  pmtest::ExpectFileDialog(std::filesystem::absolute("big.bin").string());
  pmtest::ExpectMessageBox("Message", MBID_OK);
  Command(dlg, DID_COMPOSE_ATTACH);
  EXPECT_EQ(Body(dlg), before);
  ASSERT_EQ(pmtest::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::ShownMessageBoxes()[0].text,
            "big.bin is too large to attach: an attachment may have at most 674460 bytes.");
}

TEST_F(ComposeWindowTest, ImportInsertsATextFileAtTheCursor) {
  WriteTextFile("notes.txt", "one\ntwo\n");
  const HWND dlg = Open("");
  SetBody(dlg, "AB");
  // Equal ends put the cursor between A and B with nothing selected, so the import inserts without
  // replacing a letter. The file's line feeds must arrive as CR LF.
  BodyMsg(dlg, MLM_SETSEL, 1, 1);
  pmtest::ExpectFileDialog(std::filesystem::absolute("notes.txt").string());
  ASSERT_TRUE(pmtest::ChooseMenuItem(dlg, MID_COMPOSE_IMPORT));
  EXPECT_TRUE(pmtest::RunUntil([dlg] { return Body(dlg) == "Aone\r\ntwo\r\nB"; })) << Body(dlg);
  EXPECT_TRUE(WinIsWindow(0, dlg));
}

TEST_F(ComposeWindowTest, EditCommandsWorkOnTheBodyThroughTheClipboard) {
  const HWND dlg = Open("");
  SetBody(dlg, "abc");
  BodyMsg(dlg, MLM_SETSEL, 0, 3);
  Command(dlg, DID_COMPOSE_COPY);
  // The selection is dropped and the cursor put at the end before pasting; with "abc" still
  // selected, the paste would replace it and the body would stay "abc".
  BodyMsg(dlg, MLM_SETSEL, 3, 3);
  Command(dlg, DID_COMPOSE_PASTE);
  EXPECT_EQ(Body(dlg), "abcabc");
  BodyMsg(dlg, MLM_SETSEL, 0, 1);
  Command(dlg, DID_COMPOSE_CUT);
  EXPECT_EQ(Body(dlg), "bcabc");
  // Clear removes "bc" from "bcabc" and leaves "abc". Undo must then bring back just that step and
  // not the cut before it.
  BodyMsg(dlg, MLM_SETSEL, 0, 2);
  Command(dlg, DID_COMPOSE_CLEAR);
  EXPECT_EQ(Body(dlg), "abc");
  Command(dlg, MID_COMPOSE_UNDO);
  EXPECT_EQ(Body(dlg), "bcabc");
}

TEST_F(ComposeWindowTest, TwoWindowsBesideAUsableMainWindow) {
  const HWND first = Open("");
  const HWND second = Open("");
  EXPECT_NE(first, second);
  EXPECT_TRUE(WinIsWindow(0, first) && WinIsWindow(0, second));
  // A modal dialog would have disabled its owner, so an enabled main window shows that compose
  // windows run beside it.
  EXPECT_TRUE(WinIsWindowEnabled(main_));
  // The second window holds no text of the user's, so it closes without a question, and the first
  // must not go with it.
  Command(second, DID_COMPOSE_CANCEL);
  EXPECT_TRUE(WinIsWindow(0, first));
}

}  // namespace
