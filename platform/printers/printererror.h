// The error every printer operation throws: the print server cannot be
// reached, a printer refuses a job, a document cannot be written.
//
// Errors of the print server carry what went wrong as a Kind, the
// printer and the server's own reason, so that the layers above can say
// it in the program's language; the text they carry here is English.
#pragma once

#include "platform/error.h"

namespace bralvo::platform {

class PrinterError : public bralvo::Error {
public:
    enum class Kind {
        Other,                // a local failure (a file, a job not open)
        ServerUnreachable,    // no connection to the print server
        ServerSilent,         // connected, but the server did not answer in time
        NoSuchPrinter,        // the server does not know the printer
        NotAccepting,         // the printer is not accepting jobs
        NeedsAuthentication,  // the server wants a user and password
        Refused,              // any other refusal of the server
        Stopped,              // the job was queued, but the printer is stopped
        StoppedAnswering,     // the server stopped answering while the job's
                              // document went out: it may be incomplete
    };

    using bralvo::Error::Error;
    // The English text: "The printer "<printer>" did not accept the job:
    // <reason>", or that the server cannot be reached or does not answer
    // (the reason is then the server's name, also when it stopped
    // answering during a job), or that the printer is stopped (the
    // reason is its administrator's).
    PrinterError(Kind kind, const QString &printer, const QString &reason);
    // The same failure told in another text.
    PrinterError(const PrinterError &other, const QString &userText);

    Kind kind() const { return m_kind; }
    const QString &printer() const { return m_printer; }
    const QString &reason() const { return m_reason; }

private:
    Kind m_kind = Kind::Other;
    QString m_printer;
    QString m_reason;
};

} // namespace bralvo::platform
