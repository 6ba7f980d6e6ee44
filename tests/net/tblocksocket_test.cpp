// The blocking socket against a scripted peer on 127.0.0.1: line ends
// split across packets, bounds, time-outs, sized sends and stop requests.
#include "net/ttcpblocksocket.h"

#include "scriptedpeer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace bralvo::net {
namespace {

using test::PeerStep;
using test::ScriptedPeer;

QByteArray portText(const ScriptedPeer &peer) { return QByteArray::number(peer.port()); }

// A connected socket on the peer.
void connectTo(TTCPBlockSocket &socket, const ScriptedPeer &peer)
{
    socket.ConnectTo("127.0.0.1", portText(peer));
    ASSERT_EQ(socket.LastError(), 0) << socket.LastErrorText().toStdString();
}

TEST(TBlockSocket, LineEndsAreOneTerminatorWithConvertLineEnd)
{
    struct Case { const char *name; std::vector<PeerStep> script; };
    // The 150 ms pauses put the second byte of a two-byte terminator into a later packet; each
    // case must still give exactly two lines, with no empty line between them.
    const std::vector<Case> cases = {
        {"CR LF", {{0, "first\r\nsecond\r\n"}}},
        {"LF", {{0, "first\nsecond\n"}}},
        {"CR", {{0, "first\rsecond\r"}}},
        {"LF CR", {{0, "first\n\rsecond\n\r"}}},
        {"CR, then LF in the next packet", {{0, "first\r"}, {150, "\nsecond\r\n"}}},
        {"LF, then CR in the next packet", {{0, "first\n"}, {150, "\rsecond\n"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(c.script);
        TTCPBlockSocket socket;
        socket.ConvertLineEnd = true;
        connectTo(socket, peer);
        EXPECT_EQ(socket.ReadLine(2000), "first");
        EXPECT_EQ(socket.ReadLine(2000), "second");
        EXPECT_EQ(socket.LastError(), 0);
    }
}

TEST(TBlockSocket, WithoutConvertLineEndOnlyCrLfEndsALine)
{
    // c is followed 100 ms later by CR LF, so the terminator ends the line even when it arrives
    // after the text.
    ScriptedPeer peer({{0, "a\nb\rc"}, {100, "\r\nnext\r\n"}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadLine(2000), "a\nb\rc");
    EXPECT_EQ(socket.ReadLine(2000), "next");
}

TEST(TBlockSocket, MaxLineLengthStopsAndKeepsTheBytesPending)
{
    // Eleven bytes with no terminator go past a limit of 10; the call fails with 10055 and the
    // bytes stay pending.
    ScriptedPeer peer({{0, "0123456789A"}});
    TTCPBlockSocket socket;
    socket.MaxLineLength = 10;
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadLine(2000), "");
    EXPECT_EQ(socket.LastError(), 10055);
    EXPECT_EQ(socket.LastErrorText(), "No Buffer space available");
    EXPECT_EQ(socket.PendingBytes(), "0123456789A");
}

TEST(TBlockSocket, MaxLineLengthCountsTheLineNotThePacket)
{
    // All bytes arrive in one packet, but only the second line, 16 bytes long, goes past the
    // limit.
    ScriptedPeer peer({{0, "short\r\n0123456789abcdef\r\n"}});
    TTCPBlockSocket socket;
    socket.MaxLineLength = 10;
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadLine(2000), "short");
    EXPECT_EQ(socket.LastError(), 0);
    EXPECT_EQ(socket.ReadLine(2000), "");
    EXPECT_EQ(socket.LastError(), 10055);
}

TEST(TBlockSocket, ReadsUntilAnyTerminatorAndIntoStreams)
{
    // 28 bytes, given explicitly because of the NULs: ";;" ends the first read, then a
    // little-endian length of 3 before "abc", a big-endian length of 2 before "xy", and "tail".
    // The close that follows ends ReadStreamUntilError with 10054.
    ScriptedPeer peer({{0, QByteArray("key=value;;\x03\x00\x00\x00" "abc" "\x00\x00\x00\x02" "xy" "tail", 28)},
                       {50, {}, true}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadUntil(2000, ";;"), "key=value");
    QBuffer sized, sizedBE, rest;
    sized.open(QIODevice::WriteOnly);
    sizedBE.open(QIODevice::WriteOnly);
    rest.open(QIODevice::WriteOnly);
    socket.ReadStreamSized(sized, 2000);
    socket.ReadStreamSizedBE(sizedBE, 2000);
    socket.ReadStreamUntilError(rest, 2000);
    EXPECT_EQ(sized.data(), "abc");
    EXPECT_EQ(sizedBE.data(), "xy");
    EXPECT_EQ(rest.data(), "tail");
    EXPECT_EQ(socket.LastError(), 10054);
}

TEST(TBlockSocket, CloseConnectionDoesNotDrainWithoutEnd)
{
    // The peer waits 100 ms and then sends 16 MiB; closing must not read everything, so at most 4
    // MiB plus 64 KiB may be counted as received.
    ScriptedPeer peer({{100, QByteArray(16 * 1024 * 1024, 'z')}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    socket.SendText("go");
    socket.CloseConnection();
    EXPECT_LE(socket.ReceivedCount(), quint64(4 * 1024 * 1024 + 65536));
    EXPECT_EQ(socket.LastError(), 0);
    EXPECT_EQ(socket.Handle(), -1);
}

TEST(TBlockSocket, PeerClosingOrStayingSilent)
{
    {
        // The peer closes after 200 ms, well inside the 3 s wait, and the call reports 10054.
        ScriptedPeer peer({PeerStep{200, {}, true}});
        TTCPBlockSocket socket;
        connectTo(socket, peer);
        EXPECT_EQ(socket.ReadLine(3000), "");
        EXPECT_EQ(socket.LastError(), 10054);
    }
    {
        // A silent 800 ms peer against a 200 ms wait gives 10060.
        ScriptedPeer peer({test::PeerStep{800}});
        TTCPBlockSocket socket;
        connectTo(socket, peer);
        EXPECT_EQ(socket.ReadLine(200), "");
        EXPECT_EQ(socket.LastError(), 10060);
        EXPECT_EQ(socket.LastErrorText(), "Connection timed out");
    }
}

TEST(TBlockSocket, TimeOutPerWaitOrForTheWholeCall)
{
    // Bytes arrive 120 ms apart and the line is done after about 480 ms: each gap fits within 300
    // ms, but the whole line does not.
    const std::vector<PeerStep> trickle = {{0, "a"}, {120, "b"}, {120, "c"}, {120, "d"},
                                           {120, "e\r\n"}};
    {
        ScriptedPeer peer(trickle);
        TTCPBlockSocket socket;
        connectTo(socket, peer);
        EXPECT_EQ(socket.ReadLine(300), "abcde");
    }
    {
        ScriptedPeer peer(trickle);
        TTCPBlockSocket socket;
        // With false, the 300 ms covers the whole call, so the line times out before "e\r\n"
        // arrives.
        socket.InterPacketTimeout = false;
        connectTo(socket, peer);
        EXPECT_EQ(socket.ReadLine(300), "");
        EXPECT_EQ(socket.LastError(), 10060);
        EXPECT_FALSE(socket.PendingBytes().isEmpty()); // nothing received is lost
    }
}

TEST(TBlockSocket, CountedReadsKeepTheSurplusPending)
{
    ScriptedPeer peer({{0, QByteArray("\x01\x02\x03\x04" "abcdefgh", 12)}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    // A length of 0 returns at once, with no error and nothing consumed.
    EXPECT_EQ(socket.ReadTextOfLength(0, 1000), "");
    EXPECT_EQ(socket.LastError(), 0);
    // Bytes 01 02 03 04 read little-endian give 0x04030201.
    EXPECT_EQ(socket.ReadInt32(2000), 0x04030201);
    char buffer[3];
    EXPECT_EQ(socket.ReadBytesFully(buffer, 3, 2000), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "abc");
    EXPECT_EQ(socket.PendingBytes(), "defgh");
    EXPECT_EQ(socket.ReadOneByte(1000), 'd');
    EXPECT_EQ(socket.ReadTextOfLength(4, 1000), "efgh");
}

TEST(TBlockSocket, ReadTextOfLengthKeepsReceivedBytesOnTimeout)
{
    // "abc" arrives at once and "de" 600 ms later, so a 200 ms wait fails while a 2 s wait gets
    // all five bytes.
    ScriptedPeer peer({{0, "abc"}, {600, "de"}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadTextOfLength(5, 200), "");
    EXPECT_EQ(socket.LastError(), 10060);
    EXPECT_EQ(socket.ReadTextOfLength(5, 2000), "abcde");
}

TEST(TBlockSocket, ReadSizedTextWithHugeLengthFromPeerFailsCleanly)
{
    // A length prefix of 2 GiB followed by three bytes and a close.
    ScriptedPeer peer({{0, QByteArray("\xFF\xFF\xFF\x7F" "abc", 7)}, {50, {}, true}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    // The test expects an empty result with 10054 once the peer closes, and the three bytes after
    // the prefix still pending.
    EXPECT_EQ(socket.ReadSizedText(3000), "");
    EXPECT_EQ(socket.LastError(), 10054);
    EXPECT_EQ(socket.PendingBytes(), "abc");
}

TEST(TBlockSocket, SizedSendsPutTheLengthFirst)
{
    ScriptedPeer peer({test::PeerStep{300}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    socket.SendSizedText("abc");
    QBuffer stream;
    stream.setData("xyz");
    stream.open(QIODevice::ReadOnly);
    socket.SendStreamSizedBE(stream);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    socket.SendStreamSized(empty);
    socket.SendInt32(-2);
    socket.CloseConnection();
    // The length of "abc" goes first as four little-endian bytes, the length of "xyz" as four
    // big-endian bytes, the empty stream adds no bytes at all, and -2 becomes feffffff.
    EXPECT_EQ(peer.received().toHex(), QByteArray("03000000616263" "0000000378797a" "feffffff"));
}

TEST(TBlockSocket, StopFlagAbortsTheNextSend)
{
    ScriptedPeer peer({test::PeerStep{300}});
    TTCPBlockSocket socket;
    connectTo(socket, peer);
    // The flag makes the next send fail with 10053 and is cleared by it, so the following send
    // goes through and the peer only sees "sent".
    socket.StopFlag = true;
    socket.SendText("never");
    EXPECT_EQ(socket.LastError(), 10053);
    EXPECT_FALSE(socket.StopFlag);
    socket.SendText("sent");
    EXPECT_EQ(socket.LastError(), 0);
    socket.CloseConnection();
    EXPECT_EQ(peer.received(), "sent");
}

TEST(TBlockSocket, BindToTheWildcardOnAFreshSocketDoesNothing)
{
    int events = 0; // outlives the socket, whose closing reports too
    TTCPBlockSocket socket;
    socket.OnStatus = [&](TBlockSocket &, THookSocketReason, const QString &) { ++events; };
    // Binding the wildcard with port 0 must neither create a handle nor report a status.
    socket.BindTo("0.0.0.0", "0");
    EXPECT_EQ(socket.Handle(), -1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(socket.LastError(), 0);
}

TEST(TBlockSocket, ConnectReportsItsStepsAndAddresses)
{
    ScriptedPeer peer({test::PeerStep{200}});
    QStringList events;
    TTCPBlockSocket socket;
    socket.OnStatus = [&](TBlockSocket &, THookSocketReason reason, const QString &value) {
        events << QString::number(int(reason)) + QLatin1Char('=') + value;
    };
    connectTo(socket, peer);
    const QString target = QStringLiteral("127.0.0.1:") + QString::number(peer.port());
    // Reasons are compared as their integer values next to the value text: the target twice, then
    // the address family, then the target again.
    EXPECT_EQ(events, QStringList({QStringLiteral("0=") + target, QStringLiteral("1=") + target,
                                   QStringLiteral("2=IPv4"), QStringLiteral("5=") + target}));
    EXPECT_EQ(socket.RemoteAddressText(), "127.0.0.1");
    EXPECT_EQ(socket.RemotePortNumber(), peer.port());
    EXPECT_EQ(socket.LocalAddressText(), "127.0.0.1");
    EXPECT_GT(socket.LocalPortNumber(), 0);
}

TEST(TBlockSocket, RefusedConnectionIsRecordedOrRaised)
{
    // A port that stays refusing makes ConnectTo fail with 10061; the HR_Error report carries
    // "code,text".
    const QByteArray closedPort = QByteArray::number(test::refusingLoopbackPort());
    QString reported;
    TTCPBlockSocket socket;
    socket.OnStatus = [&](TBlockSocket &, THookSocketReason reason, const QString &value) {
        if (reason == THookSocketReason::HR_Error)
            reported = value;
    };
    socket.ConnectTo("127.0.0.1", closedPort);
    EXPECT_EQ(socket.LastError(), 10061);
    EXPECT_EQ(reported, "10061,Connection refused");

    TTCPBlockSocket raising;
    // With RaiseExcept the same failure throws EQuorvelError instead, and FAIL() is only reached
    // when nothing is thrown.
    raising.RaiseExcept = true;
    try {
        raising.ConnectTo("127.0.0.1", closedPort);
        FAIL() << "no exception";
    } catch (const EQuorvelError &e) {
        EXPECT_EQ(e.ErrorCode(), 10061);
        EXPECT_EQ(e.userText(), "Quorvel TCP/IP Socket error 10061: Connection refused");
    }
}

TEST(TBlockSocket, ErrorTexts)
{
    struct Case { int code; const char *text; };
    // Code 0 has an empty text, and a code without a known text falls back to "Other Winsock error
    // (n)".
    for (const Case &c : {Case{0, ""}, Case{10054, "Connection reset by peer"},
                          Case{10091, "Network subsystem is unusable"},
                          Case{11001, "Host not found"},
                          Case{11004, "Valid name, no data record of requested type"},
                          Case{10059, "Too many references:can't splice"},
                          Case{12345, "Other Winsock error (12345)"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TBlockSocket::GetErrorDesc(c.code), QString::fromLatin1(c.text));
    }
}

TEST(TBlockSocket, ReadFilterMayRewriteButNotGrowTheData)
{
    ScriptedPeer peer({{0, "abc\r\n"}});
    TTCPBlockSocket socket;
    // The filter upper-cases the data and appends five bytes, yet the test expects only the five
    // received bytes, rewritten.
    socket.OnReadFilter = [](TBlockSocket &, QByteArray &bytes) {
        bytes = bytes.toUpper() + "EXTRA";
    };
    connectTo(socket, peer);
    EXPECT_EQ(socket.ReadAvailable(2000), "ABC\r\n");
}

} // namespace
} // namespace bralvo::net
