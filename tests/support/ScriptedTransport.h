#pragma once

// An instrument of the test's own inside the process, reached through the
// brimlink functions by a name: BlkInitializeEx(any wire, address(), ...)
// opens a link to it while the object lives. Every command the library
// writes (one write, its terminator dropped) is logged and answered from the
// script at once; a read finds the reply or, when none is coming, times out
// at once. No socket, no thread, no waiting.
//
//   ScriptedTransport inst;                       // a fresh name, or a name of the test's choice
//   inst.Reply("*IDN?", "MAKER,QX7303E,S1,F1");  // exact command -> reply (a line end is added)
//   inst.ReplyMatching(":INP:RANG:VOLT\\? ELEM\\d", "1.5E+00");  // whole-command pattern
//   inst.ReplyBlock(":NUM:VAL?", bytes);          // "#<d><length><bytes>" and a line end
//   inst.Handle([](const std::string& cmd) -> std::optional<std::string> { ... });  // first say
//   inst.NoReplyTo(2);                            // faults, counted from the next command (1)
//   int id = inst.Open();                         // or BlkInitializeEx(8, inst.address().c_str(), ...)
//   ... EXPECT_EQ(inst.Commands(), (std::vector<std::string>{"*IDN?", ...}));
//
// A name that is a dotted loopback address ("127.31.x.y", the default) is
// what the program builds from a network record, so CEquipment::EqConnect
// of such a record (wire 8) opens the scripted instrument.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The wiring reply of single-phase two-wire units over `elements`
// elements ("P1W2,P1W2,..."): the first pattern of every wiring table.
inline std::string SinglePhaseWiring(int elements) {
  std::string wiring;
  for (int e = 0; e < elements; ++e) wiring += e == 0 ? "P1W2" : ",P1W2";
  return wiring;
}

class ScriptedTransport {
 public:
  // Registers under `name`; an empty name takes a fresh "127.31.x.y".
  explicit ScriptedTransport(std::string name = std::string());
  ~ScriptedTransport();
  ScriptedTransport(const ScriptedTransport&) = delete;
  ScriptedTransport& operator=(const ScriptedTransport&) = delete;

  const std::string& address() const { return name_; }
  // The address as a host-order IPv4 value (0 when the name is none).
  std::uint32_t ip() const;
  // Opens a device on it: terminator LF, time-out in 100 ms units. -1 on failure.
  int Open(int timeoutUnits = 10) const;

  // ---- Replies: the handler first, then the exact texts, then the patterns in order.
  void Reply(const std::string& command, const std::string& reply);
  void ReplyBytes(const std::string& command, const std::string& bytes);  // sent as they are
  void ReplyBlock(const std::string& command, const std::string& data);
  void ReplyMatching(const std::string& pattern, const std::string& reply);
  // Every query no earlier line answers, as an instrument answers it: one
  // that asks for a text (a unit, name, label or expression: "...:UNIT?",
  // "...:NAME?", "...:LAB?", an event's "...:TLAB?" and "...:FLAB?",
  // "...:EXPR?") with the empty quoted text, a range query with a range
  // (support/RangeReplies.h), a time or colour query with zeros of its
  // shape ("0,0,0"), a point-in-time query with the earliest point an
  // instrument holds ("2001,1,1,0,0,0"), a setting that counts
  // from 1 (a trend cursor's trace, a motor's poles and speed pulses, the
  // numeric list's highest order) and one that cannot be 0 with its lowest
  // value (LowestReply) where `reply` is 0, any other with `reply`.
  void ReplyToEveryQuery(const std::string& reply);
  // The time and colour queries answered with zeros of their shape, the
  // point-in-time ones with the earliest point: install before a catch-all
  // of a script's own.
  void ReplyZeroShapes();
  // For a script's handler: the zeros of a time or colour query, the
  // earliest point of a point-in-time query, nothing for any other command.
  static std::optional<std::string> ZeroShapeReply(const std::string& command);
  // As ReplyToEveryQuery, but any other command too is answered `reply`.
  void ReplyToEveryCommand(const std::string& reply);
  // True for a query that asks for a text (a unit, name, label or
  // expression), which an instrument answers quoted.
  static bool AsksForText(const std::string& command);
  // True for a query of a setting that counts from 1, which
  // an instrument never answers 0.
  static bool CountsFromOne(const std::string& command);
  // For a script's handler that answers 0: the lowest value of a setting
  // that cannot be 0 (one that counts from 1, an observation time, a crest
  // factor, a sensor ratio), nothing for any other command.
  static std::optional<std::string> LowestReply(const std::string& command);
  // A reply text (a line end is added) or nullopt to leave it to the table.
  void Handle(std::function<std::optional<std::string>(const std::string&)> handler);

  // ---- Faults, for the nth command from now (1: the next one).
  // Logged, not answered (a failed command): the read for it times out.
  void NoReplyTo(int nth = 1);
  // The link closes when it arrives (it is logged, not answered).
  void DropLink(int nth = 1);
  // Its reply stops after `bytes` bytes; then the link closes (drop) or the
  // rest never comes (reads time out).
  void CutReply(std::size_t bytes, bool drop = false, int nth = 1);
  // Its reply can be read only `ms` after the command (reads wait for it
  // within their time-out).
  void DelayReply(int ms, int nth = 1);

  // ---- What happened
  std::vector<std::string> Commands() const;
  int Count(const std::string& command) const;
  void ClearLog();
  int Opens() const;

  // The script, shared with the open links (they may outlive this object).
  struct Script;

 private:
  std::string name_;
  std::shared_ptr<Script> script_;
};

// What an instrument answers to a ratio or scaling-factor query (VT/PT, CT,
// scaling factor, current sensor), for a script whose other queries answer
// 0: 0 is no ratio an instrument holds (they go from 0.0001). Nothing for
// any other command.
inline std::optional<std::string> HeldRatioReply(const std::string& cmd) {
  for (const char* ratio : {":INP:SCAL:PT", ":INP:SCAL:CT:", ":INP:SCAL:SFAC", ":INP:CURR:SRAT"})
    if (cmd.rfind(ratio, 0) == 0 && cmd.find('?') != std::string::npos) return std::string("1.0000");
  return std::nullopt;
}
