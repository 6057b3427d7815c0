#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

// The language texts: every caption, menu item, column head and message the
// user sees is looked up by a numeric key in one text table. The table holds
// the built-in English texts, overlaid by the texts of the selected language
// file (core/LangFile.h).

// (group << 16) | id. The group (0 to 21) names the file section
// (LangSectionTable), the id the file key (LangKeyTable). Compared as an
// unsigned number, so the table is ordered by group, then id.
using LangKey = std::uint32_t;

constexpr LangKey MakeLangKey(int group, int id) {
  return (static_cast<LangKey>(group) << 16) | (static_cast<LangKey>(id) & 0xFFFFu);
}
constexpr int LangKeyGroup(LangKey key) { return static_cast<int>(key >> 16); }
constexpr int LangKeyId(LangKey key) { return static_cast<int>(key & 0xFFFFu); }

// The value kept per key.
struct LangText {
  QString Original;  // the built-in text, or for generated entries the text they were made from
  QString Current;   // the text in use; after a load never empty when Original is not
};

// Ordered by key; an insert of a key already present keeps the first value.
using LangTextMap = std::map<LangKey, LangText>;

// Groups with a fixed role.
enum LangGroup : int {
  kLangGroupConnect = 2,
  kLangGroupSetting = 3,
  kLangGroupMeasure = 4,
  kLangGroupHelpMenu = 15,
  kLangGroupButton = 16,
  kLangGroupMessage = 17,
  kLangGroupSystem = 19,
  kLangGroupManual = 20,
  kLangGroupDemo = 21,
};

// Generated entries (not in LangTextTable): demo item title n (1 .. 100) has
// id kLangDemoTitleBase + n in the DEMO group; the language menu text of
// language list position p has id kLangMenuTextBase + p in the HELPMENU group.
constexpr int kLangDemoTitleBase = 1041;
constexpr int kLangDemoTitleMax = 100;
constexpr int kLangMenuTextBase = 1043;

// The message that no PDF viewer could show a manual (MESSAGE group).
constexpr int kNoPdfViewerTextId = 898;
// The connect wait's text while a cancelled connect winds down (MESSAGE group).
constexpr int kConnectCancellingTextId = 899;
// The message that an instrument's online connection failed (it did not
// answer, or not as expected), with the instrument's name (MESSAGE group).
constexpr int kConnectNoAnswerTextId = 847;
// The choice words of the setting lists (SETTING group): the two averaging
// types and the preset that stands for any other sensor.
constexpr int kAveragingExponentTextId = 660;
constexpr int kAveragingLinearTextId = 661;
constexpr int kOtherSensorTextId = 662;
// The empty choice of the setting lists ("None": no source, no term, no
// item) (SETTING group).
constexpr int kNoneChoiceTextId = 650;
// The word that names an element in the setting lists ("Element<n>").
constexpr int kElementWordTextId = 562;
// The setting lists' words that name a thing rather than spell the
// instrument's own token (display pages, update and integration modes,
// trigger slopes, sources): ids 669 to 684 (SETTING group), in the order of
// models::ChoiceWords.
constexpr int kChoiceWordFirstTextId = 669;
constexpr int kChoiceWordCount = 16;
// The message of a settings file that was not applied whole (MESSAGE group):
// its first line, then one line per reason.
constexpr int kSettingsNotAppliedTextId = 663;
constexpr int kSettingsStoppedAtTextId = 664;
constexpr int kSettingsMissingTextId = 665;
constexpr int kSettingsValuesSkippedTextId = 666;
constexpr int kSettingsLoadCancelledTextId = 667;
// The connect's loading bar before the instrument names what it loads
// (MESSAGE group).
constexpr int kConnectLoadingTextId = 668;
// The demo start dialog's exit button (a format with the program's name) and
// the demo help menu's manual entry (DEMO group).
constexpr int kDemoExitTextId = 1041;
constexpr int kDemoManualTextId = 1040;
// The message that the demo's simulator cannot open its port (a format with
// the port), and the connect's note that an instrument's reply is late (a
// format with the attempt and the attempts allowed) (MESSAGE group).
constexpr int kDemoPortInUseTextId = 845;
constexpr int kConnectWaitReplyTextId = 846;
// The connect pane's status column: an instrument connected, or its connect
// failed (CONNECT group).
constexpr int kConnectStatusSuccessTextId = 454;
constexpr int kConnectStatusErrorTextId = 455;
// The connect's progress texts, one row per step an instrument's load shows
// (the two item steps, then each group's load): ids 456 to 483 (CONNECT
// group). The drivers name a step by its English text, which the log keeps.
constexpr int kConnectStepFirstTextId = 456;
constexpr int kConnectStepCount = 28;

// ---------------------------------------------------------------------------
// Built-in tables (core/LangTextTableData.cpp)
// ---------------------------------------------------------------------------

struct LangTextRow {
  int Group;
  int Id;
  const char16_t* English;   // the built-in text, and the source of "English.lang"
  const char16_t* Japanese;  // used only to write "Japanese.lang"
};

constexpr int kLangSectionCount = 22;

// Section name of each group.
extern const char* const LangSectionTable[kLangSectionCount];
// Key name of each id; ids without a table row have an empty name.
extern const std::span<const char* const> LangKeyTable;
// The built-in rows in ascending group order.
extern const std::span<const LangTextRow> LangTextTable;
// The tables' sizes, counted from their rows: a new text is one row.
extern const int kLangKeyCount;
extern const int kLangTextRowCount;

// The names as text; empty for a group or id outside the tables.
QString LangSectionName(int group);
QString LangKeyName(int id);

// The table made of the built-in English texts alone (Original == Current).
LangTextMap BuiltInLangTextMap();

// ---------------------------------------------------------------------------
// The text table in use
// ---------------------------------------------------------------------------

// Holds the table the program shows. Any thread reads it; the user-interface
// thread replaces it when a language file is loaded and edits it from the
// language editor. Each change builds a new table and swaps it in whole, so a
// reader always sees one consistent table (never a half-loaded one) and a
// snapshot taken before a change stays valid and unchanged.
class LangTextStore {
 public:
  LangTextStore();
  LangTextStore(const LangTextStore&) = delete;
  LangTextStore& operator=(const LangTextStore&) = delete;

  // The store the whole program uses.
  static LangTextStore& Instance();

  // The text of (group, id): Current when it is not empty, else Original;
  // the empty string when the table has no such key.
  QString GetLangText(int group, int id) const;
  QString GetLangText(LangKey key) const;

  // The table as it is now; it never changes afterwards.
  std::shared_ptr<const LangTextMap> Snapshot() const;

  // Puts a whole new table in place.
  void Replace(LangTextMap map);

  // The language editor's writes: sets Current of entries that exist; keys
  // the table lacks are ignored (the editor never adds or removes keys).
  // Returns how many entries were set.
  int SetCurrentTexts(const std::vector<std::pair<LangKey, QString>>& texts);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const LangTextMap> map_;
};

// LangTextStore::Instance().GetLangText(group, id).
QString GetLangText(int group, int id);
// The language text, or `fallback` when the language has none (an empty
// entry): a control keeps a readable caption.
QString GetLangTextOr(int group, int id, const QString& fallback);
// A connect step's progress text (its English text, as a driver names it)
// in the language in use; a step without a row in the table is shown as
// it stands.
QString ConnectStepText(const QString& english);
