// Kept apart: the kernel's tcp_info (with the byte counters) clashes
// with the C library's declarations that libcups pulls in.
#include "platform/printers/sockettraffic.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstddef>

namespace bralvo::platform {

quint64 socketTraffic(int fd)
{
    if (fd < 0)
        return 0;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return info.tcpi_bytes_acked + info.tcpi_bytes_received;
    // A local socket: what waits in its queues changes as the peer reads
    // or writes.
    int out = 0, in = 0;
    if (::ioctl(fd, SIOCOUTQ, &out) != 0 || ::ioctl(fd, SIOCINQ, &in) != 0)
        return 0;
    return (quint64(quint32(out)) << 32) | quint32(in);
}

} // namespace bralvo::platform
