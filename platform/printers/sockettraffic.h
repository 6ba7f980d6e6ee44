// Whether bytes still move on a connection: a wait that sees them move
// is a slow peer, not a silent one.
#pragma once

#include <QtGlobal>

namespace bralvo::platform {

// A count that changes whenever bytes move on the socket `fd`: bytes
// the peer acknowledged or sent (TCP), else the bytes queued either way
// (a local socket). Equal counts over a time mean nothing moved; 0 for
// a socket that cannot tell.
quint64 socketTraffic(int fd);

} // namespace bralvo::platform
