// The problem report mail and its delivery.
#include "app/settings/problemreport.h"

#include "net/tsmtpsend.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "services/globals.h"
#include "services/uitexts.h"

#include <QLocale>

#include <cstdlib>

namespace bralvo::app {

namespace {

// Where line must break so that its first part fits: the last blank at
// or before limit (not the first byte), else limit itself.
qsizetype breakAt(const QByteArray &line, qsizetype limit)
{
    // The scan runs from limit down to 1 and never tests index 0, so the first part is never
    // empty. The caller passes only lines longer than limit, so at(limit) exists. For example,
    // limit 5 with "ab cdefgh" breaks at 2, giving "ab".
    for (qsizetype i = limit; i > 0; --i) {
        if (line.at(i) == ' ' || line.at(i) == '\t')
            return i;
    }
    return limit;
}

// Control characters (CR, LF and tab among them) and the Unicode line and paragraph separators are
// refused, so a name or address cannot break into further header lines.
bool isSingleLine(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}

} // namespace

QString MakerContactAddress()
{
    return services::ContactEmailAddress();
}

QString MakerWebAddress()
{
    return QStringLiteral("https://www.tamrex.sk/");
}

QString ReportAccountFile()
{
    return services::ProgramDir + QStringLiteral("problemreport.ini");
}

ReportAccount ReadReportAccount(const QString &file)
{
    const platform::IniFile ini(file);
    const QString section = QStringLiteral("Account");
    const auto value = [&](const char *key, const QString &fallback = QString()) {
        return ini.readString(section, QLatin1String(key), fallback);
    };
    return {value("Sender"), value("Recipient", MakerContactAddress()), value("Server"), value("User"),
            value("Password")};
}

ReportAccount MakerReportAccount()
{
    return ReadReportAccount(ReportAccountFile());
}

QString Rfc5322Date(const QDateTime &when)
{
    // The offset is taken in whole minutes. For example, 120 gives "+0200" and -90 gives "-0130".
    const int offset = when.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(offset);
    // The C locale keeps the day and month names in English, whatever the user's locale.
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + sign
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool ReportFieldsAreSingleLines(const ProblemReport &report)
{
    return isSingleLine(report.name) && isSingleLine(report.email);
}

QStringList ProblemReportLines(const ProblemReport &report, const QString &programTitle,
                               const QString &recipient, const QDateTime &now)
{
    // The empty last entry is the blank line that separates the header from the body.
    QStringList lines = {
        QStringLiteral("Subject: Report - ") + programTitle,
        QStringLiteral("From: ") + report.email,
        QStringLiteral("To: ") + recipient,
        QStringLiteral("Date: ") + Rfc5322Date(now),
        QStringLiteral("MIME-Version: 1.0"),
        QStringLiteral("Content-Type: text/plain; charset=windows-1250"),
        QStringLiteral("Content-Transfer-Encoding: 8bit"),
        QString(),
    };
    QString text = report.message;
    // CRLF is replaced first, so "\r\n" becomes one newline rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines += text.split(QLatin1Char('\n'));
    lines << QStringLiteral("---") << report.name;
    return lines;
}

QByteArrayList EncodeReportLines(const QStringList &lines)
{
    QByteArrayList encoded;
    for (const QString &line : lines)
        encoded.append(platform::encodeText(line, "windows-1250"));
    return encoded;
}

QByteArrayList WrapMailLines(const QByteArrayList &lines)
{
    QByteArrayList wrapped;
    bool inHeader = true;
    // The first empty line ends the header. Header lines are folded: the blank at the break begins
    // the next line, or one is added when the break fell inside a word. Body lines drop the blank
    // at the break.
    for (QByteArray line : lines) {
        if (line.isEmpty())
            inHeader = false;
        while (line.size() > kMailLineLimit) {
            const qsizetype at = breakAt(line, kMailLineLimit);
            const bool onBlank = line.at(at) == ' ' || line.at(at) == '\t';
            wrapped.append(line.left(at));
            if (inHeader)
                line = onBlank ? line.mid(at) : ' ' + line.mid(at);
            else
                line = line.mid(onBlank ? at + 1 : at);
        }
        wrapped.append(line);
    }
    return wrapped;
}

bool SendProblemReport(const ProblemReport &report, const QString &programTitle,
                       const ReportAccount &account, QString *serverReply)
{
    if (serverReply)
        serverReply->clear();
    // Name or address lines that break are refused before any connection is made.
    if (!ReportFieldsAreSingleLines(report))
        return false;
    const QStringList lines =
        ProblemReportLines(report, programTitle, account.recipient, QDateTime::currentDateTime());
    net::SmtpReply reply;
    const bool sent = net::SendMessageViaSmtp(account.sender, account.recipient, account.server,
                                              WrapMailLines(EncodeReportLines(lines)), account.userName,
                                              account.password, &reply);
    // The server's text is passed on only when sending failed and the server answered with a code.
    if (!sent && serverReply && reply.code != 0)
        *serverReply = platform::decodeText(reply.text).trimmed();
    return sent;
}

} // namespace bralvo::app
