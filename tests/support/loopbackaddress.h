// The IPv4 loopback address with a port, for the tests' own listeners and
// proxies.
#pragma once

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace bralvo::test {

// 127.0.0.1:port; port 0 lets the kernel pick a free one at bind().
inline sockaddr_in loopbackAddress(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace bralvo::test
