#include "sim/Qx7300Blocks.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300BlockFields.h"
#include "sim/Qx7300Model.h"
#include "sim/SettingValues.h"

namespace sim::qx7300 {

namespace {

constexpr int kSystemSize = 48640;
constexpr int kNumericWords = 3013;
constexpr int kItems = 1000;

// ---- Numeric items ----

// Where item i (from 0) lies in the system block.
int systemItemOffset(int i) {
  if (i <= 254) return 0x9b68 + 6 * i;
  if (i <= 595) return 0x6ce0 + 6 * (i - 255);
  if (i <= 744) return 0xba80 + 6 * (i - 596);
  if (i <= 888) return 0x33c4 + 6 * (i - 745);
  return 0x420a + 6 * (i - 889);
}

// The first word of item i (from 0) in the numeric block.
int numericItemWord(int i) {
  if (i <= 254) return 2 + 3 * i;
  if (i <= 595) return 11 + 3 * i;
  if (i <= 744) return 12 + 3 * i;
  return 13 + 3 * i;
}

const QByteArray kItemName = "NUM:NORM:ITEM#";

void numericItems(blocks::Projection& p) {
  for (int i = 0; i < kItems; ++i) {
    const int o = systemItemOffset(i);
    p.item(o, o + 2, o + 4, blocks::Kind::I16, kItemName, i + 1);
  }
}

// ---- The blocks of one instrument ----

struct Blocks {
  blocks::Projection projection;
  QByteArray system = QByteArray(kSystemSize, '\0');         // last written bytes
  QByteArray numeric = QByteArray(2 * kNumericWords, '\0');  // last written words

  // A field the next replies to ":SYST:SET?" carry in place of the
  // setting's own (a test's planted reply); the settings stay as they are.
  struct Planted {
    int offset = 0;
    blocks::Kind kind = blocks::Kind::I16;
    double value = 0;
    int left = 0;
  };
  std::vector<Planted> planted;

  // The reply to ":SYST:SET?": the image with the planted fields, each
  // counted down.
  QByteArray systemReply(const Model& m) {
    QByteArray b = systemImage(m);
    for (Planted& p : planted) {
      blocks::writeField(b, p.offset, p.kind, p.value);
      --p.left;
    }
    planted.erase(std::remove_if(planted.begin(), planted.end(), [](const Planted& p) { return p.left <= 0; }),
                  planted.end());
    return b;
  }

  QByteArray systemImage(const Model& m) const {
    QByteArray b = system;
    for (const blocks::Field& f : projection.fields) {
      if (f.gate && !f.gate(m)) continue;
      if (const auto v = f.get(m)) writeField(b, f.offset, f.kind, *v);
    }
    for (const blocks::TextField& t : projection.texts) {
      if (t.gate && !t.gate(m)) continue;
      QByteArray text = m.value(t.name, t.index, "\"\"");
      text = text.mid(1, text.size() - 2).replace("\"\"", "\"").left(t.size - 1);
      b.replace(t.offset, t.size, text.leftJustified(t.size, '\0'));
    }
    return b;
  }

  // The reply a setting's fields make up in a written block, built over the
  // setting's held reply one field at a time.
  struct Taking {
    QByteArray held, reply;
    QByteArray exact;  // the reply with every digit of its numbers
    bool finite = true;
    bool unnamed = false;  // a changed field names no value of the setting
    bool moved = false;    // a field holds a number other than the held reply's
  };

  // Each field's setting as a key, and whether the field is its setting's
  // last: a setting is taken there, whole, so a pair is judged with both its
  // new halves (a new lowest order above the old highest is no fault when
  // the highest moves up with it). The fields are fixed once installed, so
  // this is worked out on the first block taken.
  struct SettingPlaces {
    std::vector<QByteArray> keys;
    std::vector<bool> last;
  };
  mutable std::optional<SettingPlaces> places_;
  const SettingPlaces& settingPlaces() const {
    if (places_) return *places_;
    SettingPlaces p;
    const std::size_t n = projection.fields.size();
    p.keys.resize(n);
    p.last.assign(n, false);
    QHash<QByteArray, std::size_t> last;
    for (std::size_t i = 0; i < n; ++i) {
      if (const auto& s = projection.fields[i].setting) {
        p.keys[i] = s->name + '|' + QByteArray::number(s->index);
        last.insert(p.keys[i], i);
      }
    }
    for (auto it = last.cbegin(); it != last.cend(); ++it) p.last[it.value()] = true;
    places_ = std::move(p);
    return *places_;
  }

  // Takes the block's fields into the settings; refused is called for each
  // setting strict mode leaves because its command would refuse the reply.
  void takeSystem(Model& m, const QByteArray& b, const std::function<void(const blocks::SettingRef&)>& refused) {
    system = b;
    const SettingPlaces& places = settingPlaces();
    // What the other settings are read against (the crest factor whose
    // ranges the range positions count) goes in first.
    const blocks::SettingRef step;
    for (const auto& take : projection.first)
      if (!take(m, b)) refused(step);
    QHash<QByteArray, Taking> taking;
    for (qsizetype i = 0; i < qsizetype(projection.fields.size()); ++i) {
      const blocks::Field& f = projection.fields[size_t(i)];
      const bool open = !f.gate || f.gate(m);
      if (!f.setting) {
        if (f.put && open && !f.put(m, readField(b, f.offset, f.kind), b)) refused(step);
        continue;
      }
      const blocks::SettingRef& s = *f.setting;
      const QByteArray& k = places.keys[size_t(i)];
      auto it = taking.find(k);
      if (it == taking.end()) {
        const QByteArray held = m.value(s.name, s.index, s.fallback);
        it = taking.insert(k, Taking{held, held, held, true, false, false});
      }
      if (open) {
        const double v = readField(b, f.offset, f.kind);
        if (const auto reply = s.codec.decode(m, v, it->reply)) {
          const auto was = s.codec.encode(m, it->held);
          it->moved = it->moved || !was || *was != v;
          it->finite = it->finite && std::isfinite(v);
          const auto exact = s.codec.exact ? s.codec.exact(m, v, it->exact) : reply;
          it->exact = exact ? *exact : *reply;
          it->reply = *reply;
        } else if (const auto was = s.codec.encode(m, it->reply)) {
          // A number that names no choice (a code beyond the list, an
          // element the instrument lacks) leaves its part as held; one the
          // block carried as read is no change.
          it->unnamed = it->unnamed || !std::isfinite(v) || blocks::truncated(*was) != blocks::truncated(v);
        }
      }
      if (!places.last[size_t(i)]) continue;
      const Taking t = *it;
      taking.erase(it);
      const bool strict = m.instrument.strict();
      if (strict && t.unnamed) {
        refused(s);
        continue;
      }
      // A number other than the held one is judged with every digit, not
      // as its reply's format rounds it: 10000.0001 (read as "1.0000E+04")
      // is beyond its range, also where the reply is the one held;
      // 99999.9999 (read as "1.0000E+05") is within it. The held value's
      // own words are the instrument's and pass as they are.
      if (strict && (t.moved || t.reply != t.held) && (!t.finite || !m.takes(s.name, t.exact))) {
        refused(s);
        continue;
      }
      if (t.reply == t.held) continue;
      m.setValue(s.name, s.index, t.reply);
    }
    for (const auto& take : projection.combined)
      if (!take(m, b)) refused(step);
    for (const blocks::TextField& t : projection.texts) {
      if (t.gate && !t.gate(m)) continue;
      QByteArray text = b.mid(t.offset, t.size);
      const qsizetype end = text.indexOf('\0');
      text = text.left(end < 0 ? t.size - 1 : end);
      bool printable = true;
      for (char ch : text) printable = printable && quint8(ch) >= 0x20;
      // A text its command refuses (a control character, or longer than
      // the command takes) is refused in a block too; only a strict
      // instrument reports it.
      const bool taken = printable && (!m.instrument.strict() || m.takesText(t.name, text));
      if (taken) {
        m.setValue(t.name, t.index, Quoted(text));
      } else if (m.instrument.strict() && Quoted(text) != m.value(t.name, t.index, "\"\"")) {
        refused(blocks::SettingRef{t.name, t.index, {}, {}});
      }
    }
  }

  QByteArray numericImage(const Model& m) const {
    QByteArray b = numeric;
    blocks::writeInt(b, 0, 2, kItems);
    blocks::writeInt(b, 2, 2, 0);
    for (int i = 0; i < kItems; ++i) {
      const blocks::ItemCodes item = blocks::encodeItem(m.value(kItemName, i + 1, "NONE"));
      const int w = 2 * numericItemWord(i);
      blocks::writeInt(b, w, 2, item.function);
      blocks::writeInt(b, w + 2, 2, item.element);
      blocks::writeInt(b, w + 4, 2, item.order);
    }
    return b;
  }

  // An item whose codes name none the instrument has keeps its value; each
  // such item calls refused in strict mode.
  void takeNumeric(Model& m, const QByteArray& b, const std::function<void()>& refused) {
    numeric = b;
    for (int i = 0; i < kItems; ++i) {
      const int w = 2 * numericItemWord(i);
      const blocks::ItemCodes item{int(blocks::readInt(b, w, 2)), int(blocks::readInt(b, w + 2, 2)),
                                   int(blocks::readInt(b, w + 4, 2))};
      if (!blocks::takeItem(m, kItemName, i + 1, item)) refused();
    }
  }
};

}  // namespace

void InstallSetupBlocks(Model& model) {
  auto blocks = std::make_shared<Blocks>();
  blocks::Projection& p = blocks->projection;
  AddInput(p);
  AddRate(p);
  AddDisplay(p);
  AddAux(p);
  AddMotor(p);
  AddMeasure(p);
  AddIntegration(p);
  AddOutput(p);
  AddCursors(p);
  AddHarmonics(p);
  AddHighSpeed(p);
  // Last: the items' stretches share bytes with the display's item lists.
  numericItems(p);
  model.instrument.addResetHook([blocks] {
    blocks->system.fill('\0');
    blocks->numeric.fill('\0');
  });

  Model* m = &model;
  // The R kind exchanges no blocks.
  const Gate hasBlocks = [](const Model& mm) { return mm.kind() != 18; };
  auto blockArgument = [](CommandContext& c, int size) -> const QByteArray* {
    if (c.cmd.args.isEmpty()) {
      c.error(-109, "Missing parameter");
      return nullptr;
    }
    if (!c.cmd.hasBlock || c.cmd.args.size() != 1 || c.cmd.args[0].size() != size) {
      c.error(-224, "Illegal parameter value");
      return nullptr;
    }
    return &c.cmd.args[0];
  };
  RegisterHandlers(
      model.instrument, "SYST:SET",
      [m, blocks, hasBlocks, blockArgument](CommandContext& c) {
        if (!Admit(*m, c, hasBlocks)) return;
        const QByteArray* b = blockArgument(c, kSystemSize);
        if (!b) return;
        // Every setting is taken as its command would take it; one it
        // refuses keeps its value and queues the command's error.
        blocks->takeSystem(*m, *b, [&c](const blocks::SettingRef&) { c.error(-224, "Illegal parameter value"); });
      },
      [m, blocks, hasBlocks](CommandContext& c) {
        if (Admit(*m, c, hasBlocks)) c.replyBlock(blocks->systemReply(*m));
      });
  // ":SIMulator:REPLy:BLOCk <offset>,<I16|I32|F32|F64>,<value>[,<count>]":
  // the next count replies (default 1) to ":SYST:SET?" carry value in the
  // field at that byte offset, in the field's own form (the word as the
  // instrument holds it: a scaled setting's number times its scale). The
  // settings are untouched.
  RegisterHandlers(
      model.instrument, "SIM:REPL:BLOC",
      [blocks](CommandContext& c) {
        const QList<QByteArray>& a = c.cmd.args;
        static const QList<QByteArray> forms = {"I16", "I32", "F32", "F64"};
        static const int sizes[] = {2, 4, 4, 8};
        static const blocks::Kind kinds[] = {blocks::Kind::I16, blocks::Kind::I32, blocks::Kind::F32,
                                             blocks::Kind::F64};
        qint64 offset = 0, count = 1;
        const qsizetype form = a.size() >= 3 ? forms.indexOf(a[1].trimmed().toUpper()) : -1;
        bool number = false;
        const double value = a.value(2).trimmed().toDouble(&number);
        if (a.size() < 3 || a.size() > 4 || form < 0 || !number ||
            !ParseInteger(a[0], 0, kSystemSize - sizes[form], &offset) ||
            (a.size() == 4 && !ParseInteger(a[3], 1, 1000000, &count)))
          return c.error(-224, "Illegal parameter value");
        if (blocks->planted.size() >= 256) return c.error(-225, "Out of memory");
        blocks->planted.push_back({int(offset), kinds[form], value, int(count)});
      },
      nullptr);
  RegisterHandlers(
      model.instrument, "NUM:SET",
      [m, blocks, hasBlocks, blockArgument](CommandContext& c) {
        if (!Admit(*m, c, hasBlocks)) return;
        if (const QByteArray* b = blockArgument(c, 2 * kNumericWords))
          blocks->takeNumeric(*m, *b, [&c] { c.error(-224, "Illegal parameter value"); });
      },
      [m, blocks, hasBlocks](CommandContext& c) {
        if (Admit(*m, c, hasBlocks)) c.replyBlock(blocks->numericImage(*m));
      });
}

}  // namespace sim::qx7300
