#include "instrument/ModelKindTable.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>

#include "instrument/ModelKinds.h"
#include "instrument/RegistrationRefusals.h"

namespace {

// The rows each family registered (AddModelKinds), in the order they came.
struct Added {
  std::mutex mutex;
  std::list<ModelKindRow> kinds;  // a list: a row's address stays while others are added or forgotten
  std::vector<ModelIdentRow> identification;
};

// The panels each kind's driver registered.
struct Offers {
  std::mutex mutex;
  std::map<int, PanelOffer> byKind;
};

Offers& panelOffers() {
  static Offers o;
  return o;
}

Added& addedKinds() {
  static Added a;
  return a;
}

}  // namespace

const ModelKindRow* FindModelKind(int kind) {
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  for (const ModelKindRow& row : a.kinds)
    if (row.Kind == kind) return &row;
  return nullptr;
}

std::vector<ModelKindRow> ModelKindRows() {
  Added& a = addedKinds();
  std::vector<ModelKindRow> rows;
  {
    std::lock_guard lock(a.mutex);
    rows.assign(a.kinds.begin(), a.kinds.end());
  }
  // In kind order, whichever family registered first.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ModelKindRow& x, const ModelKindRow& y) { return x.Kind < y.Kind; });
  return rows;
}

int ModelKindLimit() {
  // Never below None: the tables by kind keep their size while a suite runs
  // with fewer families.
  int limit = modelkind::None;
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  for (const ModelKindRow& row : a.kinds) limit = std::max(limit, row.Kind + 1);
  return limit;
}

const ModelKindRow& ModelKindOf(int kind) {
  static const ModelKindRow kNoModel{};
  const ModelKindRow* row = FindModelKind(kind);
  return row ? *row : kNoModel;
}

void RegisterPanelOffer(int kind, PanelOffer offer) {
  if (!FindModelKind(kind)) return;
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  o.byKind[kind] = offer & kEveryPanel;
}

bool ModelOffersPanel(int kind, int settingKey) {
  if (!FindModelKind(kind) || settingKey < 0 || settingKey >= kSettingKeyCount) return false;
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  const auto it = o.byKind.find(kind);
  return it != o.byKind.end() && ((it->second >> settingKey) & 1u);
}

std::span<const ModelIdentRow> ModelIdentRows() {
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  return a.identification;
}

bool AddModelKinds(std::span<const ModelKindRow> rows, std::span<const ModelIdentRow> identification,
                   std::span<const fw::ImageFile> art) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ModelKindRow& row = rows[i];
    const bool taken = FindModelKind(row.Kind) != nullptr ||
                       std::any_of(rows.begin(), rows.begin() + i,
                                   [&](const ModelKindRow& earlier) { return earlier.Kind == row.Kind; });
    if (row.Kind >= 0 && row.Kind != modelkind::None && !taken) continue;
    NoteRefusedRegistration(QStringLiteral("The model kind %1 (\"%2\") is refused: %3.")
                                .arg(row.Kind)
                                .arg(QLatin1String(row.Name ? row.Name : ""))
                                .arg(taken ? QStringLiteral("another row holds the number")
                                           : QStringLiteral("the number %1 names no model").arg(row.Kind)));
    return false;
  }
  // The pictures last of what can be refused: once they are in, the rows go
  // in too.
  if (QString why; !art.empty() && !fw::AddImageFiles(art, &why)) {
    NoteRefusedRegistration(why);
    return false;
  }
  Added& a = addedKinds();
  std::lock_guard lock(a.mutex);
  a.kinds.insert(a.kinds.end(), rows.begin(), rows.end());
  for (const ModelIdentRow& ident : identification) {
    // A row without a text would be found in every reply: an unknown
    // instrument would be taken for the family's kind; a row of another
    // kind is not the family's to add.
    const bool ours = std::any_of(rows.begin(), rows.end(),
                                  [&](const ModelKindRow& row) { return row.Kind == ident.ModelKind; });
    if (ours && ident.Identification && ident.Identification[0] != '\0') a.identification.push_back(ident);
  }
  return true;
}

bool AddModelKind(const ModelKindRow& row, std::span<const ModelIdentRow> identification) {
  return AddModelKinds(std::span(&row, 1), identification);
}

namespace {

// Forgets the added kinds above None that `forget` picks, with their
// identification rows and panel offers.
template <class Pick>
void ForgetAddedKinds(Pick forget) {
  std::vector<int> kinds;
  {
    Added& a = addedKinds();
    std::lock_guard lock(a.mutex);
    std::erase_if(a.kinds, [&](const ModelKindRow& row) {
      if (row.Kind <= modelkind::None || !forget(row.Kind)) return false;
      kinds.push_back(row.Kind);
      return true;
    });
    std::erase_if(a.identification,
                  [&](const ModelIdentRow& row) { return row.ModelKind > modelkind::None && forget(row.ModelKind); });
  }
  Offers& o = panelOffers();
  std::lock_guard lock(o.mutex);
  for (const int kind : kinds) o.byKind.erase(kind);
}

}  // namespace

void ClearAddedModelKinds() {
  ForgetAddedKinds([](int) { return true; });
}

void ClearAddedModelKinds(std::span<const int> kinds) {
  ForgetAddedKinds([&](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); });
}
