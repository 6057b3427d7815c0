#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/ImageFiles.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKinds.h"
#include "instrument/SettingRecords.h"

// One row per model kind: everything the program outside the drivers needs
// to know of a kind (its name, its family, its pictures, and what the
// views, the batch copy and the engine look up by kind). The windows and
// the engine ask a kind's row, never a switch of their own over the kind
// numbers. Each family's folder holds its rows and its identification rows
// and adds them at start-up (AddModelKinds) before the rest of its driver's
// registration, so that a new family is its folder alone. The setting
// panels a kind offers and its box in the search windows' model filter are
// its driver's own too (RegisterPanelOffer, RegisterModelFilterBox).
//
// Only the row of no model is this file's own: the answer for a number no
// family registered.

// The pictures of a kind in the windows that show one (picture ids).
struct ModelPictures {
  int Target = 440;           // setting window's target and instrument buttons, measure window
  int Tab = 434;              // the setting window's tab strip
  int Connect = 169;          // the connect pane's instrument
  int ConnectFallback = 520;  // ... when the first has no art
  int FileOn = 509;           // the file pane, the settings file method / the other
  int FileOff = 510;
  int BatchCopy = 0;  // the batch copy's model column; 0: none
};

// The setting panels a kind offers: a bit per SettingKey. Registered by the
// kind's driver (RegisterPanelOffer).
using PanelOffer = std::uint32_t;
constexpr PanelOffer PanelBit(SettingKey key) { return PanelOffer(1) << int(key); }
template <typename... Keys>
constexpr PanelOffer Panels(Keys... keys) {
  return (PanelBit(keys) | ... | PanelOffer(0));
}
constexpr PanelOffer kEveryPanel = (PanelOffer(1) << kSettingKeyCount) - 1;

struct ModelKindRow {
  int Kind = -1;
  const char* Name = "";
  ModelFamily Family;  // the family's own name (ModelKinds.h); none: a row of no family
  ModelPictures Pictures;
  // The vector view's first function-table rows of the fundamental values
  // and of the phase angles (-1: the kind has no vector values).
  int VectorFundamentalRow = -1;
  int VectorPhaseRow = -1;
  // Whether a reconnect over USB waits for the device to be back first.
  bool UsbCheckOnReconnect = true;
  // How far the wave setup dialog moves its lower controls (dialog units):
  // WaveSetupShift less WaveSetupShiftPerElement for each element.
  int WaveSetupShift = -17;
  int WaveSetupShiftPerElement = 0;
  // The element number of sigma A in the model's measured values (the
  // numeric matrix's first sum column).
  int SigmaBase = 1;
  // The batch copy: the model name its labels show and the setting groups
  // it copies, in order; no groups: the kind is not copied.
  const char* BatchCopyName = "";
  std::span<const SettingKey> BatchCopyGroups;
  // Whether an option text is formatted by the kind's own model class
  // (CEquipment::GetOptionTextByKind); else by the object asked.
  bool OwnOptionText = false;
  // How the instrument is reached and told apart before any driver is
  // chosen (the device searches and the connect):
  // - the device searches list it (settings-only models and the power scope
  //   are not searched for);
  bool Searched = false;
  // - its Ethernet socket opens with the anonymous login;
  bool EthernetLogin = false;
  // - on USB it is addressed by its number, not its serial number;
  bool UsbByNumber = false;
  // - the firmware endings the automatic searches refuse ("FW Version
  //   Error"): firmware the program cannot work with.
  std::span<const char* const> RefusedFirmwareEndings;
  // Whether a batch request names the kind only with a "#" before its name
  // (EQUIPMENT "QX" "#QX110"): the models a batch run is not asked to drive
  // by their plain name (the settings-only models, the QX600E and the power
  // scope, which no device search finds as such). A plain name of such a
  // kind is a name in no row.
  bool BatchNameMarked = false;
};

// The row of a kind, or null (no model, or a number no row names).
const ModelKindRow* FindModelKind(int kind);
// The row of a kind; for a number no row names, the row of no model (no
// name, the general pictures, no vector values, the general wave setup
// layout, sigma A at element 1, not copied, the option text of the object
// asked).
const ModelKindRow& ModelKindOf(int kind);
// Every row, in kind order.
std::vector<ModelKindRow> ModelKindRows();
// One past the highest kind of any row: what tables by kind are sized by.
int ModelKindLimit();

// The pictures of a kind (ModelKindOf(kind).Pictures).
inline const ModelPictures& ModelPicturesOf(int kind) { return ModelKindOf(kind).Pictures; }
// The panels a kind's driver offers, registered with its tables at start-up
// (before any window asks): the instrument's options and the model
// object's own answer (CEquipment::IsSettingPanelEnable) narrow them. A
// later registration of the kind replaces the earlier; a number no row
// names is not registered.
void RegisterPanelOffer(int kind, PanelOffer offer);
// Whether the kind offers the panel of the setting group: its row exists
// and its driver registered the panel (a kind whose driver registered
// nothing offers none).
bool ModelOffersPanel(int kind, int settingKey);

// The identification rows of every family, in the order they are searched:
// the families' in the order they registered, each family's in its order.
std::span<const ModelIdentRow> ModelIdentRows();

// Adds a family's kinds with their identification rows (those naming one
// of the kinds; a row without a text is left out) and the pictures of its
// own art its rows name (fw::AddImageFiles: art files in its folder under
// ids the program's art leaves free): each number neither negative, nor
// modelkind::None, nor held by another row. The numbers are the ones the
// settings files and the batch requests store, so a family keeps its
// numbers. Answers false, and adds nothing, for a number or a picture
// refused (noted with its reason, RegistrationRefusals.h: the start stops
// on it). Called at start-up before any search or connect, like the driver
// registration.
bool AddModelKinds(std::span<const ModelKindRow> rows, std::span<const ModelIdentRow> identification,
                   std::span<const fw::ImageFile> art = {});
// The same for one kind.
bool AddModelKind(const ModelKindRow& row, std::span<const ModelIdentRow> identification);
// Forgets the kinds added above modelkind::None, with their identification
// rows and panel offers (tests of a family of their own); the numbers below
// None stay registered.
void ClearAddedModelKinds();
// The same for the kinds given only: a test's own family leaves the
// program's families above None registered.
void ClearAddedModelKinds(std::span<const int> kinds);
