// Application services: message boxes by text id, the application texts of
// the current language and the relabelling after a language change.
#include <QCoreApplication>

#include <exception>

#include "app/AppClassLog.h"
#include "app/CPelmoraApp.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/ui/Frames.h"
#include "shell/ViewManagerFrame.h"

namespace {

// Application text id -> language key (group, id), in this order.
struct ResourceTextRow {
  // Lookup key of GetAppText and key of the text map. Each id has one row, but two ids may share a
  // language text: 500 and 517 both lead to group 17, id 943.
  int resourceId;
  int group;
  int id;
};
// clang-format off
const ResourceTextRow ResourceTextTable[] = {
    {10040, 0, 14},
    {10041, 0, 15},
    {10042, 0, 16},
    {10043, 0, 17},
    {10044, 0, 18},
    {10045, 0, 19},
    {10047, 0, 20},
    {1402, 17, 925},
    {600, 17, 926},
    {601, 17, 927},
    {602, 17, 928},
    {603, 17, 929},
    {20001, 17, 937},
    {20002, 17, 938},
    {20003, 17, 939},
    {20004, 17, 940},
    {20005, 17, 941},
    {20006, 17, 942},
    {500, 17, 943},
    {517, 17, 943},
    {501, 17, 945},
    {502, 17, 946},
    {503, 17, 947},
    {504, 17, 948},
    {505, 17, 949},
    {506, 17, 950},
    {508, 17, 951},
    {509, 17, 952},
    {510, 17, 953},
    {511, 17, 954},
    {512, 17, 955},
    {513, 17, 956},
    {604, 17, 931},
    {605, 17, 932},
    {606, 17, 957},
    {607, 17, 958},
    {608, 17, 959},
    {609, 17, 960},
    {610, 17, 961},
    {611, 17, 962},
    {612, 17, 966},
    {613, 17, 967},
    {614, 17, 968},
    {615, 17, 969},
    {616, 17, 970},
    {514, 17, 971},
    {521, 17, 972},
    {518, 17, 973},
    {519, 17, 974},
    {515, 17, 977},
    {516, 17, 978},
    {20007, 17, 980},
    {20008, 17, 981},
    {20009, 17, 990},
    {20010, 17, 991},
    {20011, 17, 992},
    {20012, 17, 993},
    {20013, 17, 994},
    {20014, 17, 995},
    {2015, 17, 996},
    {2016, 17, 997},
    {2017, 17, 998},
    {2018, 17, 999},
    {2023, 17, 1000},
    {2019, 17, 1002},
    {2024, 17, 1003},
    {2020, 17, 1004},
    {2021, 17, 1005},
    {2026, 17, 1006},
    {2022, 17, 1007},
    {2025, 17, 1008},
};
// clang-format on

constexpr int kFinishQuestionId = 1402;

// The text of a row: the program name goes into the finishing question.
QString RowText(const ResourceTextRow& row, const QString& text) {
  return row.resourceId == kFinishQuestionId ? CPelmoraApp::WithProgramName(text) : text;
}

}  // namespace

// Looks first in the map that ResetLanguage filled, then in the built-in texts through the table.
// On false, `out` keeps what the caller had in it. Id 1402, when the map lacks it, is read as
// group 17, id 925 and gets the program name through RowText.
bool CPelmoraApp::GetAppText(QString& out, int id) const {
  {
    // The text is copied out under the lock, since ResetLanguage may replace the whole map from
    // another thread. The fallback below reads only constant data and needs no lock.
    std::lock_guard lock(textMutex_);
    if (const auto it = resourceTextMap_.find(id); it != resourceTextMap_.end()) {
      out = it->second;
      return true;
    }
  }
  // The program's own (English) text of the id.
  static const LangTextMap builtIn = BuiltInLangTextMap();
  for (const ResourceTextRow& row : ResourceTextTable) {
    if (row.resourceId != id) continue;
    const auto it = builtIn.find(MakeLangKey(row.group, row.id));
    if (it == builtIn.end() || it->second.Original.isEmpty()) return false;
    out = RowText(row, it->second.Original);
    return true;
  }
  return false;
}

// Rebuilds the text map from the current language and, unless `mapOnly` is set, relabels the open
// windows. initializeAppl passes true because the main frame does not exist yet; initWindowed
// passes false once the frame and the connect view are there.
void CPelmoraApp::ResetLanguage(bool mapOnly) {
  WriteAppLog(QString(), kAppClass, QStringLiteral("ResetLanguage"), QStringLiteral("Start"), QString(),
              LogInformation);
  ViewManagerFrame* frame = mapOnly ? nullptr : GetMainFrame();
  bool locked = false;
  try {
    // Built aside, so that the language lookups run without the lock and an exception among them
    // leaves the previous map whole.
    std::map<int, QString> texts;
    for (const ResourceTextRow& row : ResourceTextTable) {
      const QString text = GetLangText(row.group, row.id);
      // A text left out here makes GetAppText fall back to the built-in one instead of returning
      // an empty string.
      if (text.isEmpty()) continue;
      texts.emplace(row.resourceId, RowText(row, text));
    }
    {
      std::lock_guard lock(textMutex_);
      resourceTextMap_ = std::move(texts);
    }
    if (frame) {
      locked = frame->LockWindowUpdate();
      frame->UpdateCaptions(0);
      auto tell = [](fw::View* view) {
        if (view) view->SendMessage(fw::WM_LANGUAGE_CHANGED, 0, 0);
      };
      if (CurrentMode == AppModeMeasure || CurrentMode == AppModeAnalyze) {
        for (int i = 0; i < ModeViewCount; ++i) tell(GetModeView(CurrentMode, i, 0));
        tell(GetModeView(CurrentMode, ModeViewNumericList, 1));
      } else {
        tell(GetModeView(CurrentMode, 0, 0));
      }
      // The setting view is told in addition to the current mode's views; in setting mode the
      // branch above has already told it.
      if (CurrentMode != AppModeSetting) tell(GetModeView(AppModeSetting, 0, 0));
      frame->ShowWindow(fw::SW_SHOWNA);
    }
  } catch (const std::exception&) {
    // A failing relabel leaves the old captions; the texts stay usable.
  }
  // Stands after the try block so that an exception during the relabelling cannot leave the window
  // locked. The frame is looked up again because the message handlers ran in between.
  if (locked) {
    if (ViewManagerFrame* again = GetMainFrame()) again->UnlockWindowUpdate();
  }
  WriteAppLog(QString(), kAppClass, QStringLiteral("ResetLanguage"), QStringLiteral("End"), QString(), LogInformation);
}
