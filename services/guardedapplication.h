// The application object with the program's default exception handler:
// an exception that leaves an event handler of any window (the program's,
// the report library's, inside a modal loop or not) is shown in an error
// box and the program goes on, instead of ending it.
#pragma once

#include <QApplication>

namespace bralvo::services {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    // Delivers the event; an exception the receiver lets out is shown by
    // ShowEscapedException and the event counts as not handled.
    bool notify(QObject *receiver, QEvent *event) override;
};

// The one way from an escaped exception to the error box, for the
// application's handler and for app::RunGuarded alike. Shows the exception
// being handled: a bralvo::Error its user text, std::bad_alloc UI text 700
// (out of memory), any other std::exception its message (UTF-8), anything
// else UI text 701 (an unknown error). Call only inside a catch block.
void ShowEscapedException();

} // namespace bralvo::services
