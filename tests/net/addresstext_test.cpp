// Address texts and the socket binding's name service.
#include "net/addresstext.h"
#include "net/socketlibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace bralvo::net {
namespace {

// Leading zeros and spaces around parts are accepted. A sign, hex, an empty part, too few or too
// many parts, and parts above 255, even ones past 32 or 64 bits, are rejected.
TEST(IsIPv4Text, AcceptsFourDecimalPartsUpTo255)
{
    struct Case { const char *text; bool valid; };
    for (const Case &c : {Case{"127.0.0.1", true}, Case{"255.255.255.255", true},
                          Case{"010.001.000.009", true}, Case{" 10 . 0.0.1", true},
                          Case{"256.0.0.1", false}, Case{"1.2.3", false},
                          Case{"1.2.3.4.5", false}, Case{"1.-2.3.4", false}, Case{"", false},
                          Case{"1..3.4", false}, Case{"0x7f.0.0.1", false},
                          Case{"+1.2.3.4", false}, Case{"1.2.3.4294967296", false},
                          Case{"1.2.3.99999999999999999999", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsIPv4Text(c.text), c.valid);
    }
}

TEST(IsIPv6Text, FollowsTheGroupAndGapRules)
{
    struct Case { const char *text; bool valid; };
    // Fewer than eight groups pass without a gap, as "1:2:3" does, and a numeric zone after "%" is
    // allowed. A second gap, a gap at the end after groups, an embedded IPv4 tail, a named zone
    // and a five-digit group fail.
    for (const Case &c : {Case{"::", true}, Case{"::1", true},
                          Case{"2001:db8:0:0:1:0:0:1", true}, Case{"fe80::1%4", true},
                          Case{"1:2:3", true}, Case{"FFFF::abcd", true},
                          Case{"1:2:3:4:5:6:7:8:9", false}, Case{"1::2::3", false},
                          Case{"1::", false}, Case{"::ffff:1.2.3.4", false},
                          Case{"fe80::1%eth0", false}, Case{"12345::1", false},
                          Case{"abc", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsIPv6Text(c.text), c.valid);
    }
}

TEST(IPv4TextToBytes, GivesFourBytesFirstPartFirst)
{
    // 192 is 0xC0 and 254 is 0xFE, so the first part becomes the first byte.
    EXPECT_EQ(IPv4TextToBytes("192.168.1.254"), QByteArray("\xC0\xA8\x01\xFE", 4));
    EXPECT_EQ(IPv4TextToBytes("0.0.0.1"), QByteArray("\x00\x00\x00\x01", 4));
}

TEST(IPv6TextToBytes, PlacesTheGroupsAroundTheGap)
{
    struct Case { const char *text; QByteArray bytes; };
    const QByteArray zeros(16, '\0');
    // The gap is filled with zero groups so that the groups after it land at the end. Invalid
    // text, such as "12345::1", gives sixteen zero bytes.
    for (const Case &c :
         {Case{"1:2::7:8", QByteArray::fromHex("00010002000000000000000000070008")},
          Case{"::", zeros}, Case{"::1", QByteArray::fromHex("00000000000000000000000000000001")},
          Case{"2001:db8::", QByteArray::fromHex("20010db8000000000000000000000000")},
          Case{"12345::1", zeros},
          Case{"fe80:0:0:0:0:0:0:abcd", QByteArray::fromHex("fe8000000000000000000000" "0000abcd")}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IPv6TextToBytes(c.text).toHex(), c.bytes.toHex());
    }
}

TEST(IPv6BytesToText, CompressesTheFirstLongestZeroRun)
{
    struct Case { QByteArray bytes; const char *text; };
    // A single zero group is compressed too, and of two runs of equal length the first gets "::",
    // as in "1::4:5:0:0:8". All zeros give "::0", and hex digits come out lower case.
    for (const Case &c :
         {Case{QByteArray::fromHex("00000000000000000000000000000001"), "::1"},
          Case{QByteArray(16, '\0'), "::0"},
          Case{QByteArray::fromHex("00010002000000040005000600070008"), "1:2::4:5:6:7:8"},
          Case{QByteArray::fromHex("00010000000000040005000000000008"), "1::4:5:0:0:8"},
          Case{QByteArray::fromHex("20010DB8000000000000000000000000"), "2001:db8::"},
          Case{QByteArray::fromHex("FE80000000000000ABCD00000000EF01"), "fe80::abcd:0:0:ef01"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IPv6BytesToText(c.bytes), QByteArray(c.text));
    }
}

TEST(SocketLibrary, LoadsNestAndUnloadNeverGoesBelowZero)
{
    // Loads nest as a counter: two loads and one unload leave it one above where it began.
    const int before = SocketLibraryLoadCount();
    EXPECT_TRUE(LoadSocketLibrary());
    EXPECT_TRUE(LoadSocketLibrary(QStringLiteral("ws2_32.dll")));
    EXPECT_TRUE(UnloadSocketLibrary());
    EXPECT_EQ(SocketLibraryLoadCount(), before + 1);
    EXPECT_TRUE(UnloadSocketLibrary());
    while (SocketLibraryLoadCount() > 0)
        UnloadSocketLibrary();
    // Unloading at a count of 0 still returns true, and the count stays 0.
    EXPECT_TRUE(UnloadSocketLibrary());
    EXPECT_EQ(SocketLibraryLoadCount(), 0);
    // The count found at the start is restored for code that loaded the library before this test.
    for (int i = 0; i < before; ++i)
        LoadSocketLibrary();
    EXPECT_TRUE(UsesAddrInfoApi(kFamilyIPv6));
}

TEST(SocketLibrary, NameServiceAnswers)
{
    EXPECT_EQ(ListAddressesOfName("localhost", kFamilyIPv4, kProtocolTcp, kKindStream),
              QByteArrayList{"127.0.0.1"});
    EXPECT_EQ(ListAddressesOfName("name.that.does.not.resolve.invalid", kFamilyIPv4,
                                  kProtocolTcp, kKindStream),
              QByteArrayList{"0.0.0.0"});
    // A service name and a decimal port text both give a port; an unknown name gives 0.
    EXPECT_EQ(PortNumberOf("smtp", kFamilyUnspecified, kProtocolTcp, kKindStream), 25);
    EXPECT_EQ(PortNumberOf("8025", kFamilyUnspecified, kProtocolTcp, kKindStream), 8025);
    EXPECT_EQ(PortNumberOf("no-such-service", kFamilyUnspecified, kProtocolTcp, kKindStream), 0);

    SocketAddress record;
    // FillAddressRecord returns 0 on success; here it builds an IPv4 record, as its size shows.
    EXPECT_EQ(FillAddressRecord(record, "localhost", "smtp", kFamilyUnspecified, kProtocolTcp,
                                kKindStream, true), 0);
    EXPECT_EQ(AddressRecordIP(record), "127.0.0.1");
    EXPECT_EQ(AddressRecordPort(record), 25);
    EXPECT_EQ(SocketAddressSize(record), socklen_t(sizeof(sockaddr_in)));
    EXPECT_EQ(FillAddressRecord(record, "0.0.0.0", "0", kFamilyIPv4, kProtocolTcp, kKindStream,
                                true), 0);
    EXPECT_EQ(AddressRecordIP(record), "0.0.0.0");
    // An unresolvable host gives the nonzero code 11001.
    EXPECT_EQ(FillAddressRecord(record, "name.that.does.not.resolve.invalid", "25", kFamilyIPv4,
                                kProtocolTcp, kKindStream, true), 11001);
}

// A root of its own for the sandbox: an empty folder but for the
// machine's nsswitch.conf, so that lookups take the ways a minimal system
// takes, where /etc/services is missing.
bool makeRootWithoutServicesFile(const QString &root)
{
    // The copy is skipped when the machine has no nsswitch.conf; the folder still serves as a root
    // then.
    return QDir(root).mkpath(QStringLiteral("etc"))
        && (!QFile::exists(QStringLiteral("/etc/nsswitch.conf"))
            || QFile::copy(QStringLiteral("/etc/nsswitch.conf"), root + QStringLiteral("/etc/nsswitch.conf")));
}

// In a child: changes its root to that folder. chroot needs neither a
// mount nor a mount namespace, so this works in a plain chroot (whose root
// is no mount point) and in containers that refuse namespaces; a user
// other than root takes a user namespace for the right to it. Returns why
// the sandbox could not be made, or an empty text.
std::string enterRootWithoutServicesFile(const std::string &root)
{
    // A user namespace gives this process the capability chroot needs, which a user other than
    // root otherwise lacks.
    if (::geteuid() != 0 && ::unshare(CLONE_NEWUSER) != 0)
        return std::string("a user namespace, which a user other than root needs to change "
                           "the root, was refused: ") + std::strerror(errno);
    // chdir("/") after chroot moves the working directory inside the new root.
    if (::chroot(root.c_str()) != 0 || ::chdir("/") != 0)
        return "the root could not be changed to " + root + ": " + std::strerror(errno);
    // Confirms the sandbox really lacks the file, so a passing check cannot have read it.
    if (::access("/etc/services", F_OK) == 0)
        return "the sandbox's root still has /etc/services";
    return {};
}

// How a check in that sandbox ended: its exit code, or why there was none.
struct SandboxRun {
    // Stays -1 when the child did not exit normally.
    int exitCode = -1;
    std::string problem;
};

// Runs check in a child that sees no /etc/services.
SandboxRun withoutServicesFile(int (*check)())
{
    // The folder is removed only when this function returns, after waitpid, so it outlives the
    // child.
    const QTemporaryDir folder;
    if (!folder.isValid() || !makeRootWithoutServicesFile(folder.path()))
        return {-1, "the sandbox's root folder could not be made"};
    const std::string root = QFile::encodeName(folder.path()).toStdString();
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of any program started by exec.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {-1, "no pipe to the sandbox"};
    const pid_t child = ::fork();
    // The child reports a failed sandbox as text on the pipe and exits with 100; otherwise its
    // exit code is check's result. _exit skips atexit handlers and static destructors, which
    // belong to the parent.
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string problem = enterRootWithoutServicesFile(root);
        if (!problem.empty()) {
            [[maybe_unused]] const ssize_t written =
                ::write(pipeEnds[1], problem.data(), problem.size());
            ::_exit(100);
        }
        ::_exit(check());
    }
    ::close(pipeEnds[1]);
    SandboxRun run;
    char buffer[512];
    // Reads until end of file, which comes only once the child has exited or closed its end. The
    // parent closed its own write end first, or the read would never end.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.problem.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal leaves no message, so the signal number becomes the problem.
    if (run.problem.empty() && !WIFEXITED(status))
        run.problem = "the sandbox's child ended by signal " + std::to_string(WTERMSIG(status));
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// "smtp" came only from /etc/services, which a minimal system lacks: the
// default SMTP port then resolved to nothing.
TEST(SocketLibrary, WellKnownServicesResolveWithoutTheServicesFile)
{
    // The lambda captures nothing, so it converts to the int(*)() that check expects. It returns 0
    // only when every lookup gives the expected port and the unknown name still gives 0.
    const SandboxRun run = withoutServicesFile([] {
        SocketAddress record;
        // The upper-case "HTTPS" is expected to give 443 as well.
        const bool found = PortNumberOf("smtp", kFamilyUnspecified, kProtocolTcp, kKindStream) == 25
                        && PortNumberOf("HTTPS", kFamilyUnspecified, kProtocolTcp, kKindStream) == 443
                        && PortNumberOf("socks", kFamilyUnspecified, kProtocolTcp, kKindStream) == 1080
                        && FillAddressRecord(record, "127.0.0.1", "smtp", kFamilyIPv4, kProtocolTcp, kKindStream,
                                             true) == 0
                        && AddressRecordPort(record) == 25
                        && PortNumberOf("no-such-service", kFamilyUnspecified, kProtocolTcp, kKindStream) == 0;
        return found ? 0 : 1;
    });
    ASSERT_EQ(run.problem, "") << "the sandbox without /etc/services could not be made";
    EXPECT_EQ(run.exitCode, 0) << "a service name did not resolve without /etc/services";
}

} // namespace
} // namespace bralvo::net
