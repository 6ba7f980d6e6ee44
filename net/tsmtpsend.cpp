// The SMTP client: replies, capabilities, authentication and one
// message transaction.
#include "net/tsmtpsend.h"

#include "services/base64.h"
#include "services/md5.h"
#include "services/textutils.h"
#include "services/ticks.h"

#include <algorithm>

namespace bralvo::net {

namespace {

constexpr int kBatchSize = 1500;

// Removes every leading and trailing character with a code of 32 or below.
QByteArray trimControls(const QByteArray &text)
{
    // Both ends move inward past every byte of code 32 or below, so "  host \r" gives "host" and a
    // text of only such bytes gives an empty array.
    qsizetype begin = 0, end = text.size();
    while (begin < end && quint8(text[begin]) <= 32)
        ++begin;
    while (end > begin && quint8(text[end - 1]) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The same trim for QString, going by UTF-16 code units, used on the server, port and recipient
// texts before they are converted to UTF-8.
QString trimControls(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Tab and DEL count as well as CR, LF and NUL, so any byte below 32 or equal to 127 makes Command
// refuse the line.
bool holdsControl(const QByteArray &line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return quint8(c) < 32 || quint8(c) == 127; });
}

// The reply code is the first three bytes only when all are digits: "250 OK" gives 250, while
// "25", "2x0 Hi" and an empty line give 0.
int leadingCode(const QByteArray &line)
{
    if (line.size() < 3)
        return 0;
    const QByteArray digits = line.left(3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return digits.toInt();
}

} // namespace

// Each break ends a line, and a CR directly followed by LF counts as one break: "a\r\nb\nc" gives
// "a", "b", "c", while "a\n" gives "a" and an empty line. A given empty line stays one empty line.
QByteArrayList SplitMessageLines(const QByteArrayList &lines)
{
    QByteArrayList out;
    for (const QByteArray &line : lines) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != '\r' && line[i] != '\n')
                continue;
            out.append(line.mid(start, i - start));
            if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        out.append(line.mid(start));
    }
    return out;
}

TSMTPSend::TSMTPSend() : Sock(std::make_unique<TTCPBlockSocket>(&MakeSSL<TSSLNone>))
{
    Sock->ConvertLineEnd = true;
    // Reply lines are capped at kReplyLineLimit bytes by the socket; SmtpReadReply adds the cap on
    // the line count.
    Sock->MaxLineLength = kReplyLineLimit;
    // A peer dripping one byte at a time must not hold a reply for ever:
    // each reply (and a proxy's) has its time-out in all.
    Sock->InterPacketTimeout = false;
    TargetPort = "smtp";
    Timeout = 60000;
    SystemName = Sock->LocalHostName();
}

int TSMTPSend::SmtpReadReply()
{
    // A line whose fourth byte is '-' is a continuation ("250-SIZE 1000"), so reading goes on; a
    // line with anything else there, or a socket error, ends the reply. FullResult always gets at
    // least one line, so first() below is never called on an empty list.
    FullResult.clear();
    bool overlong = false;
    const std::uint32_t start = services::TickNowMs();
    for (;;) {
        // The reply as a whole has Timeout, however its lines drip in.
        const int timeout = Sock->ReplyTimeLeft(start, Timeout);
        const bool usedUp = timeout == 0 && Timeout > 0;  // 10060 recorded
        const QByteArray line = usedUp ? QByteArray() : Sock->ReadLine(timeout);
        ResultString = line;
        FullResult.append(line);
        if (Sock->LastError() != 0 || line.indexOf('-') != 3)
            break;
        if (FullResult.size() >= kReplyLineCount) {
            overlong = true;
            break;
        }
    }
    // A reply cut short (time-out, closed, overlong) is no answer, whatever
    // its first line said.
    ResultCode = overlong || Sock->LastError() != 0 ? 0 : leadingCode(FullResult.first());
    // The enhanced code is parsed from the reply's first line. For "250 2.1.0 Ok", mid(4) gives
    // "2.1.0 Ok", which yields 2, 1 and 0. A first part that is not a single nonzero digit leaves
    // all three codes at 0.
    ParseEnhancedCode(FullResult.first());
    return ResultCode;
}

void TSMTPSend::ParseEnhancedCode(const QByteArray &line)
{
    EnhCode1 = EnhCode2 = EnhCode3 = 0;
    const QByteArray text = line.mid(4);
    const QByteArray first = trimControls(services::TextBefore(text, "."));
    QByteArray rest = trimControls(services::TextAfter(text, "."));
    if (first.size() != 1 || first.toInt() == 0)
        return;
    const QByteArray second = trimControls(services::TextBefore(rest, "."));
    rest = trimControls(services::TextAfter(rest, "."));
    if (second.isEmpty() || second.size() > 3)
        return;
    const QByteArray third = trimControls(services::TextBefore(rest, " "));
    if (third.isEmpty() || third.size() > 3)
        return;
    EnhCode1 = first.toInt();
    EnhCode2 = second.toInt();
    EnhCode3 = third.toInt();
}

int TSMTPSend::Command(const QByteArray &line)
{
    // CR or LF inside a command would let an address or a name add
    // commands of its own.
    if (holdsControl(line)) {
        // Every result field is cleared, so a caller does not read the previous command's reply as
        // this one's answer.
        FullResult.clear();
        ResultString.clear();
        ResultCode = 0;
        EnhCode1 = EnhCode2 = EnhCode3 = 0;
        return 0;
    }
    Sock->SendText(line + "\r\n");
    return SmtpReadReply();
}

bool TSMTPSend::SmtpConnect()
{
    Sock->CloseConnection();
    Sock->ConnectionTimeout = Timeout;
    Sock->SendTimeout = Timeout;
    Sock->BindTo(IPInterface, "0");
    if (Sock->LastError() == 0)
        Sock->ConnectTo(TargetHost, TargetPort);
    if (Sock->LastError() == 0 && FullSSL)
        Sock->StartEncryption();
    return Sock->LastError() == 0;
}

bool TSMTPSend::SmtpEhlo()
{
    const int code = Command("EHLO " + SystemName);
    return code >= 250 && code <= 259;
}

bool TSMTPSend::SmtpHelo()
{
    const int code = Command("HELO " + SystemName);
    return code >= 250 && code <= 259;
}

QByteArray TSMTPSend::SmtpFindCapability(const QByteArray &name) const
{
    const QByteArray wanted = name.toUpper();
    for (const QByteArray &line : ESMTPcap)
        if (line.toUpper().startsWith(wanted))
            return line;
    return {};
}

void TSMTPSend::RebuildCapabilities()
{
    ESMTPcap.clear();
    for (qsizetype i = 1; i < FullResult.size(); ++i)
        ESMTPcap.append(FullResult[i].mid(4));
}

bool TSMTPSend::SmtpLogin()
{
    // All session state is reset first, so a second login on the same object does not keep the
    // previous server's capabilities or limits.
    ESMTP = true;
    AuthDone = false;
    ESMTPSize = false;
    MaxSize = 0;
    ESMTPcap.clear();
    if (!SmtpConnect() || SmtpReadReply() != 220)
        return false;
    if (!SmtpEhlo()) {
        // After a HELO fallback there is no capability list, so STARTTLS, AUTH and SIZE are never
        // tried.
        ESMTP = false;
        if (!SmtpHelo())
            return false;
    }
    if (!ESMTP)
        return true;
    RebuildCapabilities();
    if (!FullSSL && AutoTLS && !SmtpFindCapability("STARTTLS").isEmpty()) {
        if (!SmtpStartTls())
            return false;
        // The capability list is asked for again after STARTTLS; the EHLO result is not checked,
        // and the list is rebuilt from whatever reply arrived.
        SmtpEhlo();
        RebuildCapabilities();
    }
    // Authentication runs only when a name or password is set, and its outcome is recorded in
    // AuthDone without failing the login.
    if (!UserName.isEmpty() || !Password.isEmpty())
        Authenticate();
    const QByteArray size = SmtpFindCapability("SIZE");
    if (!size.isEmpty()) {
        ESMTPSize = true;
        // mid(5) skips "SIZE ", so "SIZE 10240000" gives 10240000; a bare "SIZE" gives 0.
        MaxSize = size.mid(5).toInt();
    }
    return true;
}

void TSMTPSend::Authenticate()
{
    // Both the "AUTH mech ..." and the "AUTH=mech ..." forms of the capability are accepted.
    // CRAM-MD5 is tried before LOGIN, and LOGIN is tried only when CRAM-MD5 is absent or fails.
    QByteArray auth = SmtpFindCapability("AUTH ");
    if (auth.isEmpty())
        auth = SmtpFindCapability("AUTH=");
    if (auth.isEmpty())
        return;
    const QByteArray methods = auth.toUpper();
    if (methods.contains("CRAM-MD5"))
        AuthDone = SmtpAuthCramMd5();
    if (!AuthDone && methods.contains("LOGIN"))
        AuthDone = SmtpAuthLogin();
}

bool TSMTPSend::SmtpAuthCramMd5()
{
    if (Command("AUTH CRAM-MD5") != 334)
        return false;
    // The challenge follows "334 ". The answer is the user name, a space and the lowercase hex
    // HMAC-MD5 of the challenge keyed with the password, all base64-encoded.
    const QByteArray challenge = services::Base64DecodeString(ResultString.mid(4));
    const QByteArray answer =
        UserName + ' '
        + services::BinToLowerHex(services::HmacMd5String(challenge, Password)).toLatin1();
    return Command(services::Base64EncodeString(answer)) == 235;
}

bool TSMTPSend::SmtpAuthLogin()
{
    if (Command("AUTH LOGIN") != 334)
        return false;
    if (Command(services::Base64EncodeString(UserName)) != 334)
        return false;
    return Command(services::Base64EncodeString(Password)) == 235;
}

bool TSMTPSend::SmtpStartTls()
{
    if (SmtpFindCapability("STARTTLS").isEmpty())
        return false;
    if (Command("STARTTLS") != 220 || Sock->LastError() != 0)
        return false;
    Sock->StartEncryption();
    return Sock->LastError() == 0;
}

bool TSMTPSend::SmtpMailFrom(const QByteArray &address, qint64 size)
{
    QByteArray line = "MAIL FROM:<" + address + '>';
    if (ESMTPSize && size > 0)
        line += " SIZE=" + QByteArray::number(size);
    return Command(line) == 250;
}

bool TSMTPSend::SmtpRcptTo(const QByteArray &address)
{
    return Command("RCPT TO:<" + address + '>') == 250;
}

bool TSMTPSend::SmtpData(const QByteArrayList &lines)
{
    if (Command("DATA") != 354)
        return false;
    QByteArray batch;
    for (QByteArray line : SplitMessageLines(lines)) {
        // Dot-stuffing: ".x" goes out as "..x", so only the closing ".\r\n" ends the message.
        if (line.startsWith('.'))
            line.prepend('.');
        // Lines collect until the next one would bring the batch to kBatchSize bytes. A line
        // longer than that starts an empty batch and goes out alone, and a send error stops the
        // transfer before further batches are sent.
        if (!batch.isEmpty() && batch.size() + line.size() >= kBatchSize) {
            Sock->SendText(batch);
            batch.clear();
            if (Sock->LastError() != 0)
                return false;
        }
        batch += line + "\r\n";
    }
    if (!batch.isEmpty())
        Sock->SendText(batch);
    if (Sock->LastError() != 0)
        return false;
    Sock->SendText(".\r\n");
    return SmtpReadReply() == 250;
}

bool TSMTPSend::SmtpLogout()
{
    const int code = Command("QUIT");
    Sock->CloseConnection();
    return code == 221;
}

bool SendMessageViaSmtp(const QString &sender, const QString &recipients, const QString &server,
                        const QByteArrayList &lines, const QString &userName,
                        const QString &password, SmtpReply *lastReply)
{
    TSMTPSend smtp;
    // "mail.host:587" gives host "mail.host" and port "587"; for "mail.host:" or no colon,
    // TargetPort stays "smtp".
    smtp.TargetHost = trimControls(services::TextBefore(server, QStringLiteral(":"))).toUtf8();
    if (server.contains(QLatin1Char(':'))) {
        const QString port = trimControls(services::TextAfter(server, QStringLiteral(":")));
        if (!port.isEmpty())
            smtp.TargetPort = port.toUtf8();
    }
    smtp.UserName = userName.toUtf8();
    smtp.Password = password.toUtf8();
    const auto keepReply = [&] {
        if (lastReply)
            *lastReply = {smtp.ResultCode, smtp.ResultString};
    };
    if (!smtp.SmtpLogin()) {
        keepReply();
        return false;
    }
    qint64 size = 0;
    // The SIZE estimate counts every split line plus 2 bytes for its CR LF: lines "ab" and "c"
    // give 4 + 3 = 7.
    for (const QByteArray &line : SplitMessageLines(lines))
        size += line.size() + 2;
    bool result = false;
    if (smtp.SmtpMailFrom(services::ExtractAngleAddress(sender).toUtf8(), size)) {
        QString rest = recipients;
        bool accepted = false;
        while (!rest.isEmpty()) {
            const QString entry = services::FetchQuoted(rest, QStringLiteral(","), QStringLiteral("\""));
            const QString address = services::ExtractAngleAddress(trimControls(entry));
            // Entries with no address are skipped. DATA is sent only when at least one RCPT was
            // accepted and none was refused; an empty list sends no DATA.
            if (address.isEmpty())
                continue;
            accepted = smtp.SmtpRcptTo(address.toUtf8());
            if (!accepted)
                break;
        }
        if (accepted)
            result = smtp.SmtpData(lines);
    }
    // The reply is kept before QUIT, so lastReply holds the step that ended the delivery and not
    // the 221.
    keepReply();
    smtp.SmtpLogout();
    return result;
}

} // namespace bralvo::net
