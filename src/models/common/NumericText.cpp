#include "models/common/NumericText.h"

#include "framework/Numbers.h"

int CompareNumericText(QString a, QString b) {
  const double x = fw::atof(a);
  const double y = fw::atof(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

QString IntToText(int value) { return QString::asprintf("%d", value); }

QString RealToText(double value) { return QString::asprintf("%f", value); }

QString StrToText(const QString& text) { return text; }

QString KeyWithIndex(const QString& key, int index) {
  return key + QString::asprintf("%d", index);
}
