#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "brimlink/Transport.h"

namespace brimlink {

// In-process transports by name. A test registers a name (any address text,
// e.g. "127.31.0.5" so that a network record of the program builds it) with
// a factory; while it is registered, BlkInitializeEx opens that exact text,
// on whatever wire, with the transport the factory makes instead of a real
// link. The program registers nothing, so no address text of the program or
// of a user reaches this table unless a test put it there.
//
// The factory returns BLK_OK and the transport, or a BLK_ERR_* code.
using TransportFactory = std::function<int(std::unique_ptr<Transport>& out)>;

// Registers (or replaces) the factory of `name`.
void RegisterTransport(const std::string& name, TransportFactory factory);
void UnregisterTransport(const std::string& name);
// The result of the factory registered under `name`; nullopt when none is.
std::optional<int> OpenRegisteredTransport(const std::string& name, std::unique_ptr<Transport>& out);

}  // namespace brimlink
