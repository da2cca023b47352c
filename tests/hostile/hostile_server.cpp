// A news server for scripts/hostile: it answers like a small, sound server
// until it is armed, and from then on misbehaves in one way at one phase of
// the program's work.
//
//   hostile_server PHASE KIND DIR
//
// PHASE names the commands that get the bad reply: update and subscribe
// (GROUP), list (LIST), header (XHDR, or GROUP with a group-reply KIND),
// article (BODY, or GROUP with a group-reply KIND); "none" misbehaves
// nowhere. KIND is one of the names in HostileReply below. The server is
// armed when the file DIR/armed exists; update is armed from the start.
// It writes DIR/port once it listens, and keeps DIR/status up to date:
// the connections accepted, whether all of them are closed, how many bad
// replies went out, and every command received. It ends on SIGTERM.
#include "support/scripted_nntp.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Reply = ScriptedNntpServer::Reply;

constexpr int kArticles = 6;
// A trickling server sends one byte this often.
constexpr int kTrickleMs = 50'000;
constexpr int kStatusTickMs = 200;
constexpr std::size_t kLongLineBytes = 100'000;

std::atomic<bool> stopRequested{false};
std::atomic<int> hostileSent{0};

extern "C" void OnTerm(int) { stopRequested = true; }

struct Setup {
  std::string phase, kind, dir;
  bool armed() const {
    return phase == "update" || std::filesystem::exists(dir + "/armed");
  }
};

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The word after the command: "group tw.x" -> "tw.x".
std::string Argument(const std::string& command, std::size_t word = 1) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < word; ++i) {
    at = command.find(' ', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return command.substr(at, command.find(' ', at) - at);
}

Reply Bytes(std::vector<std::string> pieces) {
  Reply r{std::move(pieces)};
  r.raw = true;
  return r;
}

Reply Trickle(const std::string& text) {
  std::vector<std::string> bytes;
  for (char c : text) bytes.emplace_back(1, c);
  Reply r = Bytes(bytes);
  r.trickleMs = kTrickleMs;
  return r;
}

// What a sound server sends for a multi-line reply.
struct Sound {
  std::string status;
  std::vector<std::string> data;
};

// The bad forms of a multi-line reply.
Reply BadMulti(const Sound& s, const std::string& kind) {
  const std::string whole = s.status + "\r\n" + s.data[0] + "\r\n" + s.data[1] + "\r\n";
  if (kind == "nul") {
    std::vector<std::string> data = s.data;
    data[1].insert(data[1].size() / 2, 1, '\0');
    return Reply::Multi(s.status, data);
  }
  if (kind == "cut") {
    Reply r = Reply::Multi(s.status, s.data);
    r.dropAfter = whole.size() - s.data[1].size() / 2 - 2;
    return r;
  }
  if (kind == "silent") return Reply::Silent();
  if (kind == "stall") {
    Reply r{s.status, s.data[0]};
    r.then = Reply::Then::Silence;
    return r;
  }
  if (kind == "trickle") return Trickle(whole);
  if (kind == "endless") {
    Reply r{s.status};
    r.endless = s.data;
    return r;
  }
  if (kind == "long") {
    std::vector<std::string> data = s.data;
    data[1] += std::string(kLongLineBytes, 'L');
    return Reply::Multi(s.status, data);
  }
  if (kind == "drop") return Reply::Drop();
  if (kind == "status-cut") {
    Reply r = Bytes({s.status.substr(0, 5)});
    r.then = Reply::Then::Close;
    return r;
  }
  // Article numbers in a data line that no article can have.
  const struct {
    const char* kind;
    const char* number;
  } numbers[] = {{"num-2e63", "9223372036854775808"}, {"num-negative", "-5"}, {"num-cr", "4\r5"}};
  for (const auto& n : numbers) {
    if (kind != n.kind) continue;
    std::vector<std::string> data = s.data;
    data[1] = n.number + data[1].substr(data[1].find(' '));
    return Reply::Multi(s.status, data);
  }
  return Reply::Multi(s.status, s.data);
}

// The bad forms of a one-line reply (to GROUP), and the bad group replies.
Reply BadLine(const std::string& line, const std::string& group, const std::string& kind) {
  if (kind == "nul") return Bytes({line.substr(0, 7) + std::string(1, '\0') + line.substr(7) + "\r\n"});
  if (kind == "cut") {
    Reply r = Bytes({line.substr(0, 7)});
    r.then = Reply::Then::Close;
    return r;
  }
  if (kind == "silent" || kind == "stall") return Reply::Silent();
  if (kind == "trickle") return Trickle(line + "\r\n");
  if (kind == "endless") {
    Reply r = Bytes({line + " "});
    r.endless = {std::string(1000, 'E')};
    return r;
  }
  if (kind == "long") return Reply{line + " " + std::string(kLongLineBytes, 'L')};
  if (kind == "drop") return Reply::Drop();
  const struct {
    const char* kind;
    const char* numbers;
  } groupReplies[] = {
      {"g-short", "211 6 101"},
      {"g-minint", "211 5 1 -9223372036854775808"},
      {"g-lowhigh", "211 5 10 2"},
      {"g-2e63", "211 5 1 9223372036854775808"},
      {"g-negative", "211 5 -3 -1"},
      {"g-bare", "211"},
      {"g-words", "211 many first last"},
      {"g-huge-count", "211 99999999999999999999 1 6"},
  };
  for (const auto& g : groupReplies)
    if (kind == g.kind) return Reply{std::string(g.numbers) + " " + group};
  return Reply{line};
}

bool IsGroupKind(const std::string& kind) { return StartsWith(kind, "g-"); }

std::string GroupLine(const std::string& group) {
  if (group == "tw.hostile" || group == "tw.new" || group == "tw.other")
    return "211 " + std::to_string(kArticles) + " 1 " + std::to_string(kArticles) + " " + group;
  return "";
}

Sound XhdrReply(const std::string& header) {
  Sound s{"221 " + header + " fields follow", {}};
  for (int n = 1; n <= kArticles; ++n) {
    const std::string num = std::to_string(n);
    std::string value;
    if (header == "subject") value = "Hostile test article " + num;
    else if (header == "from") value = "writer" + num + "@example.org";
    else if (header == "lines") value = "3";
    else if (header == "message-id") value = "<" + num + "@hostile.example>";
    else if (header == "references") value = n > 1 ? "<1@hostile.example>" : "";
    else value = "x";
    s.data.push_back(num + " " + value);
  }
  return s;
}

Sound BodyReply(const std::string& number) {
  return {"222 " + number + " <" + number + "@hostile.example> body",
          {"This is article " + number + ".", "A second line of the body.", "-- ", "writer"}};
}

Sound ListReply() {
  return {"215 list of newsgroups follows",
          {"tw.hostile 6 1 y", "tw.new 6 1 y", "tw.other 6 1 y", "tw.more 0 1 y"}};
}

class HostileServer {
 public:
  explicit HostileServer(Setup s) : setup_(std::move(s)) {}

  Reply answer(const std::string& line) {
    const std::string command = Lower(line);
    const bool armed = setup_.armed();
    const std::string& phase = setup_.phase;
    const std::string& kind = setup_.kind;
    if (StartsWith(command, "group ")) {
      const std::string group = Argument(line);
      const std::string sound = GroupLine(group);
      if (sound.empty()) return Reply{"411 no such group"};
      const bool here = phase == "update" || phase == "subscribe" ||
                        ((phase == "header" || phase == "article") && IsGroupKind(kind));
      if (armed && here) return hostile(BadLine(sound, group, kind));
      return Reply{sound};
    }
    if (command == "list") {
      if (armed && phase == "list") return hostile(BadMulti(ListReply(), kind));
      const Sound s = ListReply();
      return Reply::Multi(s.status, s.data);
    }
    if (StartsWith(command, "xhdr ")) {
      const Sound s = XhdrReply(Argument(command));
      if (armed && phase == "header" && !IsGroupKind(kind)) return hostile(BadMulti(s, kind));
      return Reply::Multi(s.status, s.data);
    }
    if (StartsWith(command, "head ") || StartsWith(command, "stat ")) {
      const std::string number = Argument(command);
      const std::string id = "<" + number + "@hostile.example>";
      if (StartsWith(command, "stat ")) return Reply{"223 " + number + " " + id};
      return Reply::Multi("221 " + number + " " + id + " head",
                          {"From: writer" + number + "@example.org", "Subject: Hostile test article " + number,
                           "Newsgroups: tw.hostile", "Date: Thu, 24 Dec 2026 10:00:00 +0000",
                           "Message-ID: " + id});
    }
    if (StartsWith(command, "body")) {
      const Sound s = BodyReply(lastNumber_);
      if (armed && phase == "article" && !IsGroupKind(kind)) return hostile(BadMulti(s, kind));
      return Reply::Multi(s.status, s.data);
    }
    if (StartsWith(command, "mode reader")) return Reply{"200 reader mode"};
    if (StartsWith(command, "post")) return Reply{"440 posting not allowed"};
    return Reply{"500 command not recognized"};
  }

  void noteNumber(const std::string& line) {
    const std::string command = Lower(line);
    if (StartsWith(command, "head ") || StartsWith(command, "stat ")) lastNumber_ = Argument(command);
  }

 private:
  Reply hostile(Reply r) {
    ++hostileSent;
    return r;
  }
  Setup setup_;
  std::string lastNumber_ = "1";
};

void WriteStatus(const Setup& setup, const ScriptedNntpServer& srv) {
  const std::string path = setup.dir + "/status";
  {
    std::ofstream out(path + ".new", std::ios::binary);
    out << "accepted " << srv.connections() << "\n"
        << "closed " << (srv.waitForClosed(0) ? 1 : 0) << "\n"
        << "hostile " << hostileSent.load() << "\n";
    for (const std::string& c : srv.commands()) out << "command " << c.substr(0, 200) << "\n";
  }
  std::filesystem::rename(path + ".new", path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hostile_server PHASE KIND DIR\n");
    return 2;
  }
  Setup setup{argv[1], argv[2], argv[3]};
  std::signal(SIGTERM, OnTerm);
  std::signal(SIGINT, OnTerm);

  HostileServer hostile(setup);
  std::mutex mutex;  // connections are served on threads of their own
  ScriptedNntpServer srv{Reply{"200 hostile news server ready, posting not allowed"}};
  srv.on("", [&](const std::string& command) {
    std::lock_guard<std::mutex> lock(mutex);
    hostile.noteNumber(command);
    if (Lower(command) == "quit") {
      Reply bye{"205 closing connection"};
      bye.then = Reply::Then::Close;
      return bye;
    }
    return hostile.answer(command);
  });
  if (!srv.start()) {
    std::fprintf(stderr, "hostile_server: cannot listen\n");
    return 1;
  }
  {
    std::ofstream(setup.dir + "/port.new") << srv.port() << "\n";
    std::filesystem::rename(setup.dir + "/port.new", setup.dir + "/port");
  }
  while (!stopRequested) {
    WriteStatus(setup, srv);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStatusTickMs));
  }
  WriteStatus(setup, srv);
  srv.stop();
  return 0;
}
