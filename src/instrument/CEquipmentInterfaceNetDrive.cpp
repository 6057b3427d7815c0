// The network-drive commands every model but the QX410 family sends in this
// form, the IP address query, option texts by model kind and the quoting of
// texts that go into commands.
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"
#include "instrument/ModelKindTable.h"

namespace {

// Reads up to four integers separated by commas, as "%d,%d,%d,%d" does:
// reading stops at the first part that is not a number; missing ones are 0.
QString DottedAddress(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const char* p = bytes.constData();
  int parts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const char* end = p;
    const long long v = fw::strtoll(p, &end, 10);
    if (end == p) break;
    parts[i] = static_cast<int>(v);
    p = end;
    if (i < 3) {
      if (*p != ',') break;
      ++p;
    }
  }
  return QString::asprintf("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace

bool CEquipment::UnquoteText(QStringView reply, QString* out) {
  const QStringView text = reply.trimmed();
  if (text.isEmpty() || text.front() != QLatin1Char('"')) return false;
  QString inner;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
        inner += c;
        ++i;
        continue;
      }
      break;
    }
    inner += c;
  }
  if (out) *out = inner;
  return true;
}

bool CEquipment::QuoteText(const QString& text, QString* quoted) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  if (quoted) {
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    *quoted = q;
  }
  return true;
}

void CEquipment::GetOptionTextByKind(int modelKind, const QString& option, QString* out) {
  if (ModelKindOf(modelKind).OwnOptionText) {
    if (std::unique_ptr<CEquipment> model = CreateModel(modelKind)) {
      model->GetOptionText(option, out);
      return;
    }
  }
  GetOptionText(option, out);
}

int CEquipment::QueryIpAddress(QString* out) {
  if (!OptionText.contains(QStringLiteral("C7"))) return 0;
  QString reply;
  const int result = Query(DeviceId, QStringLiteral(":ETH:TCP:IPAD?"), reply);
  if (result != 0) return result;
  if (out) *out = DottedAddress(eqdetail::StripReplyHeader(reply));
  return 0;
}

namespace {

// A query whose reply is a quoted text.
int QueryQuoted(CEquipment& eq, const char* command, QString* out) {
  QString reply;
  const int result = eq.Query(eq.DeviceId, QString::fromLatin1(command), reply);
  if (result != 0) return result;
  // A reply that is no quoted text names none: the query fails, and what
  // the caller holds stays.
  QString text;
  if (!CEquipment::UnquoteText(reply, &text)) {
    eqdetail::Log(eq.Serial, "QueryQuoted", QStringLiteral("No quoted text"),
                  QString::fromLatin1(command) + QLatin1Char(' ') + reply, LogError);
    return 1;
  }
  if (out) *out = text;
  return 0;
}

// Sends `command "text"` and reads the text back with `query`: 1 when the
// instrument kept another text (case ignored), -1 for a text that cannot be
// sent (nothing is sent then).
int SetQuoted(CEquipment& eq, const char* method, const char* command, const QString& text,
              int (CEquipment::*query)(QString*)) {
  QString quoted;
  if (!CEquipment::QuoteText(text, &quoted)) {
    eqdetail::Log(eq.Serial, method, QStringLiteral("Error"), QStringLiteral("control character in the text"), LogError);
    return -1;
  }
  const int result =
      eq.Set(eq.DeviceId, QString::fromLatin1(command) + QStringLiteral(" \"") + quoted + QLatin1Char('"'));
  if (result != 0) return result;
  QString back;
  const int read = (eq.*query)(&back);
  if (read != 0) return read;
  return back.compare(text, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

}  // namespace

int CEquipment::QueryFtpServer(QString* out) { return QueryQuoted(*this, ":ETH:NETD:FTPS?", out); }

int CEquipment::SetFtpServer(const QString& text) {
  return SetQuoted(*this, "SetFtpServer", ":ETH:NETD:FTPS", text, &CEquipment::QueryFtpServer);
}

int CEquipment::QueryLoginName(QString* out) { return QueryQuoted(*this, ":ETH:NETD:LOG?", out); }

int CEquipment::SetLoginName(const QString& text) {
  return SetQuoted(*this, "SetLoginName", ":ETH:NETD:LOG", text, &CEquipment::QueryLoginName);
}

int CEquipment::SetPassword(const QString& text) {
  QString quoted;
  if (!QuoteText(text, &quoted)) {
    eqdetail::Log(Serial, "SetPassword", QStringLiteral("Error"), QStringLiteral("control character in the password"), LogError);
    return -1;
  }
  // Sent without a log entry of the command: the password never reaches the
  // log, and the command buffer does not keep it.
  const QString command = QStringLiteral(":ETH:NETD:PASS \"%1\"").arg(quoted);
  int result = 1;
  try {
    eqdetail::CommLockScope lock;
    result = SendData(DeviceId, command, static_cast<int>(command.size()), false) == 0 ? 0 : 1;
    TextBuffer.clear();
  } catch (...) {
    result = 1;
  }
  if (result != 0)
    eqdetail::Log(Serial, "SetPassword", QStringLiteral("Exception"), QStringLiteral("Set : SendData Error"), LogError);
  return result;
}

int CEquipment::QueryNetTimeout(int* out) {
  QString reply;
  const int result = Query(DeviceId, QStringLiteral(":ETH:NETD:TIME?"), reply);
  if (result != 0) return result;
  if (out) *out = fw::atoi(reply);
  return 0;
}

int CEquipment::SetNetTimeout(int seconds) {
  const int result = Set(DeviceId, QString::asprintf(":ETH:NETD:TIME %d", seconds));
  if (result != 0) return result;
  int back = 0;
  const int read = QueryNetTimeout(&back);
  if (read != 0) return read;
  return back == seconds ? 0 : 1;
}

int CEquipment::NetDriveConnect() { return Set(DeviceId, QStringLiteral(":ETH:NETD:CONN")); }

int CEquipment::NetDriveDisconnect() { return Set(DeviceId, QStringLiteral(":ETH:NETD:DISC")); }
