#pragma once

#include <QString>

namespace sys {

// The machine's address as the login records it: the first IPv4 address of an interface
// that is up and not the loopback; "127.0.0.1" on a machine without a network.
QString LocalIpAddress();

}  // namespace sys
