#include "controls/CStaticMeasure.h"

#include <algorithm>

#include "base/AppLog.h"
#include "controls/ControlContext.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"

namespace {

constexpr int kGreenBadges[7] = {494, 484, 486, 488, 490, 492, 577};
constexpr int kGreyBadges[7] = {483, 485, 487, 489, 491, 493, 576};

}  // namespace

CStaticMeasure::CStaticMeasure() : backgroundColor(fw::GetSysColor(fw::COLOR_BTNFACE)) {}

void CStaticMeasure::CreateMeasureTarget(int equipmentBadge, int element) {
  fw::RECT client;
  fw::DC mem;
  if (!badge_.BeginComposition(this, mem, client, QStringLiteral("CStaticMeasure"),
                               QStringLiteral("CreateMeasureTarget")))
    return;
  // Every cell is as large as the first green badge.
  const QImage probe = fw::LoadIconImage(kGreenBadges[0]);
  const int w = probe.width(), h = probe.height();
  mem.FillSolidRect(client, kFill);
  int nextX[2] = {client.left, client.left};
  const int rowY[2] = {client.top, client.top + h};
  auto draw = [&](int row, int icon) {
    mem.DrawImage(nextX[row], rowY[row], fw::LoadIconImage(icon, w, h));
    nextX[row] += w;
  };
  // The instrument cell names the chosen instrument by its number (QX1 to
  // QX4), so that with several instruments the bar says which one it shows.
  if (equipmentBadge >= 0) draw(0, kGreenBadges[std::min(equipmentBadge, 6)]);
  if (element >= 0) {
    if (const CEquipment* model = MeasureModel()) {
      const int count = std::min(model->GetElementCount(), 7);
      const int shown = model->ElementToDisplay(element + 1);
      for (int i = 0; i < count; ++i) {
        if (!model->IsElementValid(i, false)) continue;
        draw(i % 2, shown == i + 1 ? kGreenBadges[i] : kGreyBadges[i]);
      }
    }
  }
  mem.DeleteDC();
  Invalidate(true);
}

void CStaticMeasure::OnPaint() {
  fw::PaintDC dc(this);
  if (!badge_.image().isNull()) dc.DrawImage(0, 0, badge_.image());
}
