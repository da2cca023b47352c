// A news server of our own for the replies a real one will not give on
// demand: refusals, dropped connections, over-long lines, silence. It listens
// on 127.0.0.1 at a port the system picks, greets every connection and
// answers each command line from a table of rules.
//
//   ScriptedNntpServer srv;
//   srv.on("group", {"411 no such group"});
//   srv.on("xhdr", ScriptedNntpServer::Reply::Multi("221 subject", {"1 Hi"}));
//   ASSERT_TRUE(srv.start());
//   ... connect to srv.host() : srv.port() ...
//   EXPECT_EQ("group tw.test", srv.commands()[0]);
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedNntpServer {
 public:
  static constexpr const char* kHost = "127.0.0.1";
  // More connections than any test opens; beyond it the server stops accepting.
  static constexpr int kMaxConnections = 64;
  // A command line longer than this is cut and taken as a line.
  static constexpr std::size_t kMaxCommandBytes = 64 * 1024;

  // What the server sends for a command (or as the greeting).
  struct Reply {
    enum class Then {
      Continue,  // read the next command
      Close,     // close the connection after sending
      Silence,   // send nothing more; keep the connection open until the client
                 // closes it or the server stops
    };
    // Lines sent in order, each followed by CR LF unless `raw` is set.
    std::vector<std::string> lines;
    Then then = Then::Continue;
    // Send the lines as they are, without adding line ends.
    bool raw = false;
    // Close the connection after this many bytes of the reply (mid-line
    // included); npos sends it whole.
    std::size_t dropAfter = std::string::npos;
    // Hold the reply until release() is called (or the server stops).
    bool hold = false;
    // Send the lines one at a time with this many milliseconds between
    // them, as a server that trickles; 0 sends them at once.
    int trickleMs = 0;
    // After the lines, send these again and again until the client closes
    // the connection or the server stops: a reply without an end.
    std::vector<std::string> endless;
    // After sending, read an article up to a line "." (as after a 340 reply),
    // record it and answer with `afterArticle`.
    bool readArticle = false;
    std::vector<std::string> afterArticle;
    // Send afterArticle as it is, without adding line ends; and trickle it.
    bool afterArticleRaw = false;
    int afterArticleTrickleMs = 0;
    // What follows the answer after the article (Close: the server hangs up
    // once the article has arrived, answering nothing when afterArticle is
    // empty).
    Then thenAfterArticle = Then::Continue;

    Reply() = default;
    Reply(std::initializer_list<std::string> l) : lines(l) {}
    explicit Reply(std::vector<std::string> l) : lines(std::move(l)) {}

    // A status line, the data lines dot-stuffed, and ".".
    static Reply Multi(const std::string& status, const std::vector<std::string>& data);
    // Closes the connection without sending anything.
    static Reply Drop();
    // Sends nothing and keeps the connection open.
    static Reply Silent();
    // `bytes` as they are, the first `atOnce` of them together and then one
    // byte every `ms` milliseconds: a server that trickles.
    static Reply Trickle(const std::string& bytes, int ms, std::size_t atOnce = 0);
    // "340 ..." and then reads the article; answers with `result` after it.
    static Reply Post(const std::string& result = "240 article posted ok");
    // "340 ..." and then reads the article, and hangs up without an answer.
    static Reply PostThenHangUp();
  };
  using Handler = std::function<Reply(const std::string& command)>;

  explicit ScriptedNntpServer(Reply greeting = {"200 scripted news server ready"});
  ~ScriptedNntpServer();  // stops and joins every thread
  ScriptedNntpServer(const ScriptedNntpServer&) = delete;
  ScriptedNntpServer& operator=(const ScriptedNntpServer&) = delete;

  // Rules are tried in the order they were added; the first whose prefix
  // begins the command line (letter case ignored) answers. Unmatched
  // commands get "500 command not recognized"; "quit" gets "205" and a
  // close unless a rule says otherwise. Set the rules before start().
  void on(const std::string& prefix, Reply reply);
  void on(const std::string& prefix, Handler handler);
  // A rule for one whole command line (letter case ignored), where a prefix
  // would also answer longer ones ("group comp.os" and "group comp.os.os2").
  void onCommand(const std::string& command, Reply reply);
  void onCommand(const std::string& command, Handler handler);
  // The n-th command beginning with `prefix` gets replies[n]; those after
  // the last get "500 command not recognized". `before(n)` (optional) runs
  // on the server's thread before each of the replies is sent.
  void onEach(const std::string& prefix, std::vector<Reply> replies,
              std::function<void(int n)> before = nullptr);
  void setGreeting(Reply greeting);

  bool start();  // listens and starts accepting; false when it cannot listen
  void stop();
  void release();  // lets every held reply go

  std::string host() const { return kHost; }
  int port() const { return port_; }
  std::string server() const;  // "127.0.0.1:PORT"

  // The command lines received, in order over all connections, without
  // their line ends.
  std::vector<std::string> commands() const;
  // Every byte received, line ends included.
  std::string received() const;
  // Articles read after Post() replies, each as its lines joined with CR LF
  // ("." excluded, dot-stuffing left as sent).
  std::vector<std::string> articles() const;
  int connections() const { return accepted_.load(); }
  // Waits until `count` commands have arrived or the server stops; the wait
  // is bounded by timeoutMs. True when they arrived.
  bool waitForCommands(std::size_t count, int timeoutMs) const;
  // True once every accepted connection has been closed by either side.
  bool waitForClosed(int timeoutMs) const;

 private:
  struct Rule {
    std::string prefix;
    Handler handler;
    bool exact = false;  // the whole command, not a prefix
  };
  void acceptLoop();
  void serve(int fd);
  Reply replyFor(const std::string& command);
  bool sendReply(int fd, const Reply& reply);
  bool readLine(int fd, std::string& pending, std::string& line, bool& eof);
  void waitReleased();

  Reply greeting_;
  std::vector<Rule> rules_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> open_{0};
  std::thread acceptThread_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> commands_;
  std::string received_;
  std::vector<std::string> articles_;
  bool released_ = false;
};
