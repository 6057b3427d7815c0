// The QX410 family driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "instrument/ModelKinds.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {

using E = CEqQX410;

}  // namespace replyfuzz

// The family's kinds share the model class; each kind is its own variant,
// and the QX422 and QX423 their own classes.
template <>
std::unique_ptr<CEqQX410> replyfuzz::FrameDriver<CEqQX410>(int kind) {
  using namespace modelkind;
  switch (kind) {
    case QX410HC: return std::make_unique<CEqQX410HC>(1);
    case QX422: return std::make_unique<CEqQX422>(2);
    case QX423: return std::make_unique<CEqQX423>(3);
    case QX410E: return std::make_unique<CEqQX410>(4);
    case QX410EH: return std::make_unique<CEqQX410HC>(5);
    case QX422E: return std::make_unique<CEqQX422>(6);
    case QX423E: return std::make_unique<CEqQX423>(7);
    default: return std::make_unique<CEqQX410>(0);
  }
}

namespace replyfuzz {

void RunOne(const std::uint8_t* data, std::size_t size) {
  using namespace modelkind;
  RunFrame<E>({QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
